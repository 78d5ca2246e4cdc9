/*
 * Parses the process arguments into an Invocation and dispatches to one handler per command, each
 * returning the exit status the usage text lists. Handlers that work on a machine open a
 * HeadlessSession, call beginWriting with whether the command writes and an empty lock slot (a
 * false result ends with 1), lay out the program's folder where a write needs it, and then run the
 * command's library function with the chosen streams. The output flags --json and --exit-code are
 * taken out of the words before the command reads them; with JSON, messages go to the error stream
 * and standard output is captured or recorded so that a JSON printer writes it once the command
 * has succeeded. Without a display, asking for the windows re-enters runCommand with a cleaning
 * preview instead.
 */
#include "cli/CommandLine.h"

#include "cleaner/CleanCommand.h"
#include "cleaner/TerminalCleanerView.h"
#include "cli/HeadlessSession.h"
#include "cli/Invocation.h"
#include "cli/LastMachine.h"
#include "cli/MachinesCommand.h"
#include "cli/OpenMachine.h"
#include "cli/RecordingCleanerView.h"
#include "cli/SampleMachine.h"
#include "cli/SavedFiles.h"
#include "cli/SnapshotReportJson.h"
#include "cli/StartupListJson.h"
#include "cli/WindowsMachine.h"
#include "cli/WritingCommand.h"
#include "platform/machine/AtomicFile.h"
#include "platform/machine/MachineLock.h"
#include "platform/regedit/RegeditArguments.h"
#include "platform/regedit/RegeditCommand.h"
#include "review/UndoCommand.h"
#include "shell/ApplicationFolder.h"
#include "shell/ApplicationScope.h"
#include "shell/ChooseMachine.h"
#include "shell/RunWindows.h"
#include "snapshot/SnapshotCommand.h"
#include "startup/StartupCommand.h"
#include "startup/StartupUndo.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cli {

namespace {

// Printed for --help; its exit statuses are the ones usageError (2), failure (1) and
// FoundSomething (3) return.
constexpr std::string_view usageText =
    R"(Usage: kestrova [--machine DIR|NAME] [COMMAND ...]

NT Kestrova finishes what uninstallers leave behind on a Windows installation kept as a Wine
prefix: it cleans the registry of entries that name missing files (with an undo file for
everything it removes), snapshots the file system before and after an install and reports what
changed, reviews and restores undo files, and edits the programs started at boot.

Commands:
  (none), main                  open the windows ("main": started by the launcher); with several
                                prefixes found and no --machine, a chooser asks first
  machines [--json]             list the Wine prefixes found: path, kind, arch, registry size,
                                wineserver running or idle, name
  clean [--dry-run] [--remove-uncertain] [--no-dll] [--no-ocx] [--no-fonts] [--slow]
        [--no-menu-entries] [--no-progids] [--no-uninstall-entries]
        [--no-startup-entries] [--json] [--exit-code]
                                clean the registry and the desktop's menu entries of Wine's
                                that start nothing; --dry-run only says what it would remove;
                                --json prints one JSON document; --exit-code exits with 3 when
                                entries were (or would be) removed
  snapshot start [--scope windows|drive|all] [--no-registry]
                                record every file of the scope and the registry (the baseline)
  snapshot finish [--save NAME] [--json] [--exit-code]
                                compare with the baseline and print the change report;
                                --exit-code exits with 3 when files changed
  snapshot cancel               give up the baseline
  snapshot list [--json]        list the saved reports of the Reports folder
  undo [FILE|NAME]              import the undo file (or FILE, or the saved undo file NAME of
                                the Keys folder) back into the registry
  undo --list [--json]          list the saved undo files of the Keys folder
  regedit /E FILE KEY           export a key with its subtree to a .reg file
  regedit [/S] FILE             import a .reg file
  startup list [--json] | delete KEY NAME | set KEY NAME DATA
                                list or change the programs started at boot
  sample-machine DIR            create a sample machine (a small Wine prefix) in DIR

Options:
  --machine DIR   the machine folder (a Wine prefix); else $WINEPREFIX, else ~/.wine,
                  else a sample machine in ~/.local/share/kestrova/sample-machine
  --machine NAME  a bottle, game folder or Steam app (name or number) as "machines" lists it
  --help          show this text
  --version       show the version

Exit status: 0 done, 1 could not do it, 2 wrong usage, 3 found something (--exit-code).
The manual page (man kestrova) documents every command and the JSON fields.
)";

// Status 2 marks wrong usage, kept apart from 1 for a failed action.
int usageError(std::ostream& err, const std::string& message)
{
    err << "kestrova: " << message << "\n";
    return 2;
}

// Status 1: the action was understood but could not be done.
int failure(std::ostream& err, const platform::Error& error)
{
    err << "kestrova: " << error.describe() << "\n";
    return 1;
}

int runSampleMachine(const Invocation& invocation, Streams streams)
{
    // Zero or several words are a usage error; the folder string is passed on unchanged.
    if (invocation.arguments.size() != 1)
        return usageError(streams.err, "sample-machine needs exactly one folder");
    const std::string& folder = invocation.arguments[0];
    if (platform::Status created = createSampleMachine(folder); !created) {
        streams.err << "kestrova: " << created.error().describe() << "\n";
        return 1;
    }
    streams.out << "Sample machine written to " << folder << "\n";
    return 0;
}

// The command line's own options of a command (--json, --exit-code), taken out of its words
// before the command reads them. Only the commands that have them take them, so that a word of
// another command's data ("startup set KEY NAME --json") stays what it is.
struct OutputOptions {
    bool json = false;
    bool exitCode = false;
};

// erase_if removes every occurrence wherever it stands; the lambda returns the assigned true,
// which erases the word. Where --exit-code is not allowed it stays among the words for the command
// to read.
OutputOptions takeOutputOptions(std::vector<std::string>& words, bool exitCodeAllowed)
{
    OutputOptions options;
    std::erase_if(words, [&](const std::string& word) {
        if (word == "--json")
            return options.json = true;
        if (exitCodeAllowed && word == "--exit-code")
            return options.exitCode = true;
        return false;
    });
    return options;
}

// With JSON, standard output holds the document alone: the messages go to the error stream.
Streams messageStreams(Streams streams, const OutputOptions& output)
{
    // Streams is {in, out, err}; example: clean --json sends its messages to err, leaving out for
    // the JSON document alone.
    return {streams.in, output.json ? streams.err : streams.out, streams.err};
}

// Lists the files of a folder of the program's folder (Keys, Reports).
int listSavedFiles(const Invocation& invocation, Streams streams, std::string_view folderName, bool json)
{
    // Opens the machine without a session and without beginWriting, so listing takes no lock; any
    // error from the three steps gives status 1.
    auto opened = openMachine(invocation.machineFolder, platform::HostEnvironment::fromProcess(), streams.err);
    if (!opened)
        return failure(streams.err, opened.error());
    const auto folder = programSubfolder(*opened->machine, shell::ApplicationFolderPath, folderName);
    if (!folder)
        return failure(streams.err, folder.error());
    const auto files = savedFilesIn(*folder);
    if (!files)
        return failure(streams.err, files.error());
    printSavedFiles(*files, json, streams.out);
    return 0;
}

// With --exit-code, what a script tells apart: something found (3) or nothing (0).
constexpr int FoundSomething = 3;

// Only "startup list" has its output options taken; for delete and set every word, "--json"
// included, stays data.
int runStartup(const Invocation& invocation, Streams streams)
{
    std::vector<std::string> words = invocation.arguments;
    const bool listing = !words.empty() && words[0] == "list";
    const OutputOptions output = listing ? takeOutputOptions(words, false) : OutputOptions{};
    auto session =
        HeadlessSession::open(invocation, messageStreams(streams, output), answersForThisTerminal(false));
    if (!session)
        return 1;
    std::optional<platform::MachineLock> lock;
    // Only delete and set count as writing; list and anything else are passed false.
    if (!beginWriting(*session, !words.empty() && (words[0] == "delete" || words[0] == "set"), lock, streams.err))
        return 1;
    startup::StartupUndo undo(session->services(), session->machine(), session->ui());
    std::ostringstream lines;
    // With JSON the command's lines are captured and handed to printStartupListJson only when the
    // status is 0; otherwise nothing captured is printed.
    const int status = startup::runStartupCommand(session->services(), session->registry(), undo.recorder(), words,
                                                  output.json ? lines : streams.out, streams.err);
    if (output.json && status == 0)
        printStartupListJson(lines.str(), streams.out);
    return status;
}

int runRegedit(const Invocation& invocation, Streams streams)
{
    auto session = HeadlessSession::open(invocation, streams, answersForThisTerminal(false));
    if (!session)
        return 1;
    // Parsed here only to decide whether the run writes; runRegeditCommand receives the raw
    // arguments again.
    const auto request = platform::parseRegeditArguments(invocation.arguments);
    std::optional<platform::MachineLock> lock;
    // Only an import writes; an export and arguments that do not parse are passed false.
    if (!beginWriting(*session, request && request->action == platform::RegeditRequest::Action::Import, lock,
                      streams.err))
        return 1;
    return platform::runRegeditCommand(session->machine(), invocation.arguments, streams.out, streams.err);
}

// The report a finish printed (it begins with its header line), and what followed it.
struct FinishOutput {
    std::string report;
    std::string after; // "The report was saved as ..."
};

// Example: "   Report as of …\n…\nThe report was saved as X\n" gives the text up to and including
// the newline before "The report" as report and the rest as after; output without the header line
// gives an empty report and everything in after.
FinishOutput splitFinishOutput(const std::string& printed)
{
    if (!printed.starts_with("   Report as of "))
        return {"", printed};
    const std::size_t saved = printed.rfind("\nThe report was saved as ");
    if (saved == std::string::npos)
        return {printed, ""};
    return {printed.substr(0, saved + 1), printed.substr(saved + 1)};
}

int runSnapshot(const Invocation& invocation, Streams streams)
{
    std::vector<std::string> words = invocation.arguments;
    const bool finishing = !words.empty() && words[0] == "finish";
    const bool listing = !words.empty() && words[0] == "list";
    // finish takes both flags, list only --json (the second argument is true only for finish);
    // start and cancel keep their words untouched.
    const OutputOptions output = finishing || listing ? takeOutputOptions(words, finishing) : OutputOptions{};
    if (listing) {
        // After --json is taken out, "list" must be the only word left.
        if (words.size() != 1)
            return usageError(streams.err, "snapshot list takes no arguments but --json");
        return listSavedFiles(invocation, streams, "Reports", output.json);
    }
    const snapshot::SnapshotTerminal terminal = snapshot::snapshotTerminalOfThisProcess();
    auto session =
        HeadlessSession::open(invocation, messageStreams(streams, output), answersForThisTerminal(false));
    if (!session)
        return 1;
    std::optional<platform::MachineLock> lock;
    // Every subcommand counts as writing, an empty word list too; only a bare --help first word
    // does not.
    if (!beginWriting(*session, words.empty() || words[0] != "--help", lock, streams.err))
        return 1;
    // Only a new baseline needs the program's folder laid out: a comparison or a cancel finds it
    // there when a baseline waits, and writes nothing when none does.
    if (!words.empty() && words[0] == "start") {
        if (platform::Status laidOut = shell::layOutApplicationFolder(session->machine().paths()); !laidOut)
            return failure(streams.err, laidOut.error());
    }
    std::ostringstream printed;
    // The exit code needs the printed text as well as JSON does, so either flag captures it.
    const bool capture = output.json || output.exitCode;
    snapshot::FinishedReport finishedReport;
    const int status = snapshot::runSnapshotCommand(
        session->services(), session->machine(), session->ui(), shell::ApplicationFolderPath, words,
        capture ? printed : streams.out, streams.err, terminal, &finishedReport);
    // On failure, or when nothing is captured, whatever was captured goes to out unchanged and the
    // command's status is returned.
    if (!capture || status != 0) {
        streams.out << printed.str();
        return status;
    }
    const FinishOutput finished = splitFinishOutput(printed.str());
    if (output.json) {
        // The JSON is built from the report text and from finishedReport, which runSnapshotCommand
        // filled; the saved-as line goes to err.
        printSnapshotReportJson(fileChangesOfReport(finished.report), finishedReport, streams.out);
        streams.err << finished.after;
    } else {
        // --exit-code without --json prints the captured text whole, as if it had not been
        // captured.
        streams.out << printed.str();
    }
    // 3 only when the output began with the report header; a finish that printed no report gives
    // 0.
    return output.exitCode && !finished.report.empty() ? FoundSomething : 0;
}

int runUndo(const Invocation& invocation, Streams streams)
{
    std::vector<std::string> words = invocation.arguments;
    // --list anywhere switches to listing; afterwards only the single word "--list" may remain.
    if (std::ranges::find(words, "--list") != words.end()) {
        const OutputOptions output = takeOutputOptions(words, false);
        if (words != std::vector<std::string>{"--list"})
            return usageError(streams.err, "undo --list takes no arguments but --json");
        return listSavedFiles(invocation, streams, "Keys", output.json);
    }
    auto session = HeadlessSession::open(invocation, streams, answersForThisTerminal(false));
    if (!session)
        return 1;
    std::optional<platform::MachineLock> lock;
    // Any import writes, so the run always counts as writing.
    if (!beginWriting(*session, true, lock, streams.err))
        return 1;
    // A word that names no file here may be the name of a saved undo file in the Keys folder.
    std::error_code error;
    // A single word naming no existing path (an error from exists counts as not existing) is
    // looked up as a saved file of Keys and replaced by its path when found; otherwise, and for
    // zero or several words, the words pass unchanged.
    if (words.size() == 1 && !std::filesystem::exists(words[0], error)) {
        if (const auto keys = programSubfolder(session->machine(), shell::ApplicationFolderPath, "Keys"))
            if (const auto saved = savedFileNamed(*keys, words[0]))
                words[0] = saved->string();
    }
    return review::runUndoCommand(session->services(), session->machine(), words, streams.out, streams.err);
}

int runClean(const Invocation& invocation, Streams streams)
{
    std::vector<std::string> words = invocation.arguments;
    // clean accepts both output flags, and they are taken out before parseCleanArguments sees the
    // words.
    const OutputOptions output = takeOutputOptions(words, true);
    const auto arguments = cleaner::parseCleanArguments(words);
    if (!arguments)
        return usageError(streams.err, arguments.error().message);
    if (arguments->showHelp) {
        streams.out << cleaner::CleanCommandHelp;
        return 0;
    }
    // Whether uncertain entries are to be removed is handed to the session's answers.
    auto session = HeadlessSession::open(invocation, messageStreams(streams, output),
                                         answersForThisTerminal(arguments->removeUncertain));
    if (!session)
        return 1;
    // A preview writes nothing, not even the program's own folder; its exception list then
    // starts from what the folder holds. A refused run writes nothing either.
    std::optional<platform::MachineLock> lock;
    if (!beginWriting(*session, !arguments->options.dryRun, lock, streams.err))
        return 1;
    if (!arguments->options.dryRun) {
        if (platform::Status laidOut = shell::layOutApplicationFolder(session->machine().paths()); !laidOut) {
            streams.err << "kestrova: " << laidOut.error().describe() << "\n";
            return 1;
        }
    }
    // The recording view wraps the terminal view so that printJson and foundSomething can report
    // after the run; its flag is false when JSON is asked for.
    cleaner::TerminalCleanerView terminal(streams.out, session->ui(), arguments->options.dryRun);
    RecordingCleanerView view(terminal, !output.json);
    const int status = cleaner::runCleanCommand(session->services(), session->machine(), session->ui(),
                                                session->clock(), *arguments, shell::ApplicationFolderPath, view, streams.err);
    // A failed run returns its status before any JSON is printed.
    if (status != 0)
        return status;
    if (output.json)
        view.printJson(streams.out, arguments->options.dryRun);
    return output.exitCode && view.foundSomething() ? FoundSomething : 0;
}

// A non-empty value in any of the three variables counts as a display.
bool displayAvailable()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return false;
}

// Needs no session or lock: it only finds prefixes, probing the real wineserver for each.
int runMachines(const Invocation& invocation, Streams streams)
{
    return runMachinesCommand(invocation.arguments,
                              findPrefixes(platform::HostEnvironment::fromProcess(), realWineserverProbe()),
                              streams.out, streams.err);
}

// An empty value is treated as unset.
std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

// Declared ahead because runWindows and runCommand call each other.
int runWindows(const Invocation& invocation, Streams streams);

// The help of a command that works on a machine. It is printed before any machine is opened, so
// that asking for it never creates the sample machine nor needs a prefix.
std::optional<std::string_view> machineCommandHelp(const Invocation& invocation)
{
    // Only the single word --help qualifies; clean's help is answered by parseCleanArguments
    // instead, and other commands fall through.
    if (invocation.arguments != std::vector<std::string>{"--help"})
        return std::nullopt;
    if (invocation.command == "startup")
        return startup::StartupCommandHelp;
    if (invocation.command == "snapshot")
        return snapshot::SnapshotCommandHelp;
    if (invocation.command == "undo")
        return review::UndoCommandHelp;
    return std::nullopt;
}

int runCommand(const Invocation& invocation, Streams streams)
{
    // Checked before any dispatch so that no machine is opened or created for help.
    if (const auto help = machineCommandHelp(invocation)) {
        streams.out << *help;
        return 0;
    }
    // An empty command means no command word was given.
    if (invocation.command.empty() || invocation.command == "main")
        return runWindows(invocation, streams);
    if (invocation.command == "machines")
        return runMachines(invocation, streams);
    if (invocation.command == "sample-machine")
        return runSampleMachine(invocation, streams);
    if (invocation.command == "startup")
        return runStartup(invocation, streams);
    if (invocation.command == "regedit")
        return runRegedit(invocation, streams);
    if (invocation.command == "snapshot")
        return runSnapshot(invocation, streams);
    if (invocation.command == "undo")
        return runUndo(invocation, streams);
    if (invocation.command == "clean")
        return runClean(invocation, streams);
    // An unrecognised command is wrong usage, status 2.
    return usageError(streams.err, "unknown command " + invocation.command + " (see kestrova --help)");
}

int runWindows(const Invocation& invocation, Streams streams)
{
    // The preview keeps the --machine choice of the invocation and replaces only the command and
    // its words; being a dry run, it writes nothing.
    if (!displayAvailable()) {
        streams.out << "No display is available, so the windows cannot open; showing the cleaning preview "
                       "(kestrova clean --dry-run) instead.\n";
        Invocation preview = invocation;
        preview.command = "clean";
        preview.arguments = {"--dry-run"};
        return runCommand(preview, streams);
    }
    const platform::HostEnvironment environment = platform::HostEnvironment::fromProcess();
    shell::ApplicationScope application;
    std::optional<std::string> machineWord = invocation.machineFolder;
    // Without --machine the chooser gets the found prefixes, the default folder and the
    // last-machine file; cancelling ends with 0.
    if (!machineWord) {
        const ChooseOutcome chosen = choosePrefixForWindows(
            findPrefixes(environment, realWineserverProbe()),
            platform::chooseMachineFolder(std::nullopt, environment).folder,
            lastMachineFile(variable("XDG_CONFIG_HOME"), environment.home), shell::chooseMachine, streams.err);
        if (chosen.cancelled)
            return 0;
        machineWord = chosen.folder;
    }
    // Messages of the opening go to out here, whereas the commands send them to err.
    auto opened = openMachine(machineWord, environment, streams.out);
    if (!opened) {
        streams.err << "kestrova: " << opened.error().describe() << "\n";
        return 1;
    }
    // The windows may change anything the commands change.
    const auto lock = platform::MachineLock::acquire(opened->machine->folder());
    if (!lock) {
        streams.err << "kestrova: " << lock.error().describe() << "\n";
        return 1;
    }
    // Runs only once the lock is held.
    platform::removeStaleTemporaryFiles(opened->machine->folder());
    const bool startedByLauncher = invocation.command == "main";
    return shell::runWindows(*opened->machine, startedByLauncher, captionSuffixFor(opened->folder, opened->isSample));
}

} // namespace

int run(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err, AfterRun after)
{
    // argv[0] is the program name and is left out.
    auto invocation = parseInvocation(std::vector<std::string>(argv + 1, argv + argc));
    if (!invocation)
        return usageError(err, invocation.error().message);
    invocation->processEndsAfter = after == AfterRun::ProcessEnds;
    switch (invocation->request) {
    // Help and version are answered before any command runs or any machine is opened.
    case Invocation::Request::ShowHelp: out << usageText; return 0;
    case Invocation::Request::ShowVersion: out << "kestrova " << KESTROVA_VERSION << "\n"; return 0;
    case Invocation::Request::RunCommand: break;
    }
    // The invocation holds a value here, since a parse error returned above.
    return runCommand(invocation.value(), Streams{in, out, err});
}

} // namespace kestrova::cli
