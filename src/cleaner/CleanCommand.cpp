/*
 * Turns the words after "clean" into cleaning options and runs a cleaning run from the command
 * line. parseCleanArguments fills CleanArguments. runCleanCommand then either checks that the
 * registry and its files can be written, or keeps a preview's changes in memory, before it builds
 * a CleaningRun and reports that run's failure. The stream overload wraps the output in a terminal
 * view and hands over to the view overload, so both share the same checks and exit statuses.
 */
#include "cleaner/CleanCommand.h"

#include "cleaner/CleaningRun.h"
#include "cleaner/TerminalCleanerView.h"

#include <ostream>

namespace kestrova::cleaner {

namespace {

// Writes one line starting "kestrova: " to err and yields exit status 1, which the help gives for
// a run that could not be done.
int failure(std::ostream& err, const std::string& message)
{
    err << "kestrova: " << message << "\n";
    return 1;
}

} // namespace

platform::Result<CleanArguments> parseCleanArguments(const std::vector<std::string>& arguments)
{
    CleanArguments parsed;
    // Pauses are switched off for every command-line run, whatever options follow.
    parsed.options.pauses = false;
    for (const std::string& word : arguments) {
        // Each word must match an option exactly. The first unknown word ends parsing with an
        // error naming it, so "clean --dry-run --bogus" fails on "--bogus". "--help" counts only
        // as the sole word, so "clean --help --dry-run" is refused as well.
        if (word == "--dry-run")
            parsed.options.dryRun = true;
        else if (word == "--remove-uncertain")
            parsed.removeUncertain = true;
        else if (word == "--no-dll")
            parsed.options.skipDllRegistration = true;
        else if (word == "--no-ocx")
            parsed.options.skipOcxRegistration = true;
        else if (word == "--no-fonts")
            parsed.options.skipFontCheck = true;
        else if (word == "--slow")
            parsed.options.slowDllRegistration = true;
        else if (word == "--no-menu-entries")
            parsed.options.skipMenuEntries = true;
        else if (word == "--no-uninstall-entries")
            parsed.options.skipUninstallEntries = true;
        else if (word == "--no-startup-entries")
            parsed.options.skipStartupEntries = true;
        else if (word == "--no-progids")
            parsed.options.skipProgIds = true;
        else if (word == "--help" && arguments.size() == 1)
            parsed.showHelp = true;
        else
            return platform::Error{"clean: unknown option " + word + " (see kestrova clean --help)"};
    }
    return parsed;
}

int runCleanCommand(system::SystemServices& services, platform::Machine& machine, system::UserInterface& ui,
                    system::Clock& clock, const CleanArguments& arguments, std::string_view appDir,
                    std::ostream& out, std::ostream& err)
{
    TerminalCleanerView view(out, ui, arguments.options.dryRun);
    return runCleanCommand(services, machine, ui, clock, arguments, appDir, view, err);
}

int runCleanCommand(system::SystemServices& services, platform::Machine& machine, system::UserInterface& ui,
                    system::Clock& clock, const CleanArguments& arguments, std::string_view appDir,
                    CleanerView& view, std::ostream& err)
{
    const bool dryRun = arguments.options.dryRun;
    platform::Registry& registry = machine.registry();
    // Refused before the first removal, so that no run is made whose removals cannot be kept. A
    // preview is never saved: it may remove in memory what a file forbids, to show it.
    if (dryRun) {
        registry.keepChangesInMemory("the changes were made for a preview and are not saved");
    } else {
        if (platform::Status writable = registry.checkWritable(); !writable)
            return failure(err, writable.error().describe());
        if (platform::Status writable = registry.checkFilesWritable(); !writable)
            return failure(err, writable.error().describe());
    }
    bool undoFileStarted = false;
    bool undoFileFiled = false;
    CleaningOptions options = arguments.options;
    // The user's desktop folders are looked up only when menu entries are scanned and the caller
    // supplied none.
    if (!options.skipMenuEntries && !options.desktop)
        options.desktop = DesktopFolders::ofThisUser();
    CleaningRun run(services, machine, view, ui, clock, options, std::string(appDir));
    run.saveBeforeSummary();
    run.run({undoFileStarted, undoFileFiled}, false);
    if (run.failure())
        return failure(err, *run.failure());
    return 0;
}

} // namespace kestrova::cleaner
