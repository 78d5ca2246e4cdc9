#include "cli/CommandLine.h"

#include "cli/HeadlessSession.h"
#include "cli/Invocation.h"
#include "cli/OpenMachine.h"
#include "cli/SampleMachine.h"
#include "cleaner/CleanCommand.h"
#include "platform/regedit/RegeditCommand.h"
#include "review/UndoCommand.h"
#include "shell/ApplicationFolder.h"
#include "shell/RunWindows.h"
#include "snapshot/SnapshotCommand.h"
#include "startup/StartupCommand.h"
#include "startup/StartupUndo.h"

#include <array>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cli {

namespace {

constexpr std::string_view usageText =
    R"(Usage: kestrova [--machine DIR] [COMMAND ...]

NT Kestrova finishes what uninstallers leave behind on a Windows installation kept as a Wine
prefix: it cleans the registry of entries that name missing files (with an undo file for
everything it removes), snapshots the file system before and after an install and reports what
changed, reviews and restores undo files, and edits the programs started at boot.

Commands:
  (none), main                  open the windows ("main": started by the launcher)
  clean [--dry-run] [--remove-uncertain] [--no-dll] [--no-ocx] [--no-fonts] [--slow]
                                clean the registry; --dry-run only says what it would remove
  snapshot start [--scope windows|drive|all]
                                record every file of the scope (the baseline)
  snapshot finish [--save NAME] compare with the baseline and print the change report
  snapshot cancel               give up the baseline
  undo [FILE]                   import the undo file (or FILE) back into the registry
  regedit /E FILE KEY           export a key with its subtree to a .reg file
  regedit [/S] FILE             import a .reg file
  startup list | delete KEY NAME | set KEY NAME DATA
                                list or change the programs started at boot
  sample-machine DIR            create a sample machine (a small Wine prefix) in DIR

Options:
  --machine DIR   the machine folder (a Wine prefix); else $WINEPREFIX, else ~/.wine,
                  else a sample machine in ~/.local/share/kestrova/sample-machine
  --help          show this text
  --version       show the version

Exit status: 0 done, 1 could not do it, 2 wrong usage.
)";

int usageError(std::ostream& err, const std::string& message)
{
    err << "kestrova: " << message << "\n";
    return 2;
}

int runSampleMachine(const Invocation& invocation, Streams streams)
{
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

int runStartup(const Invocation& invocation, Streams streams)
{
    auto session = HeadlessSession::open(invocation, streams, answersForThisTerminal(false));
    if (!session)
        return 1;
    startup::StartupUndo undo(session->services(), session->machine(), session->ui());
    return startup::runStartupCommand(session->services(), session->registry(), undo.recorder(), invocation.arguments,
                                      streams.out, streams.err);
}

int runRegedit(const Invocation& invocation, Streams streams)
{
    auto session = HeadlessSession::open(invocation, streams, answersForThisTerminal(false));
    if (!session)
        return 1;
    return platform::runRegeditCommand(session->machine(), invocation.arguments, streams.out, streams.err);
}

int runSnapshot(const Invocation& invocation, Streams streams)
{
    const snapshot::SnapshotTerminal terminal = snapshot::snapshotTerminalOfThisProcess();
    auto session = HeadlessSession::open(invocation, streams, answersForThisTerminal(false));
    if (!session)
        return 1;
    if (platform::Status laidOut = shell::layOutApplicationFolder(session->machine().paths()); !laidOut) {
        streams.err << "kestrova: " << laidOut.error().describe() << "\n";
        return 1;
    }
    return snapshot::runSnapshotCommand(session->services(), session->machine(), session->ui(), shell::AppDir,
                                        invocation.arguments, streams.out, streams.err, terminal);
}

int runUndo(const Invocation& invocation, Streams streams)
{
    auto session = HeadlessSession::open(invocation, streams, answersForThisTerminal(false));
    if (!session)
        return 1;
    return review::runUndoCommand(session->services(), session->machine(), invocation.arguments, streams.out,
                                  streams.err);
}

int runClean(const Invocation& invocation, Streams streams)
{
    const auto arguments = cleaner::parseCleanArguments(invocation.arguments);
    if (!arguments)
        return usageError(streams.err, arguments.error().message);
    if (arguments->showHelp) {
        streams.out << cleaner::CleanCommandHelp;
        return 0;
    }
    auto session = HeadlessSession::open(invocation, streams,
                                         answersForThisTerminal(arguments->removeUncertain));
    if (!session)
        return 1;
    // A preview writes nothing, not even the program's own folder; its exception list then
    // starts from what the folder holds.
    if (!arguments->options.dryRun) {
        if (platform::Status laidOut = shell::layOutApplicationFolder(session->machine().paths()); !laidOut) {
            streams.err << "kestrova: " << laidOut.error().describe() << "\n";
            return 1;
        }
    }
    return cleaner::runCleanCommand(session->services(), session->machine(), session->ui(), session->clock(),
                                    *arguments, shell::AppDir, streams.out, streams.err);
}

bool displayAvailable()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return false;
}

int runWindows(const Invocation& invocation, Streams streams);

int runCommand(const Invocation& invocation, Streams streams)
{
    if (invocation.command.empty() || invocation.command == "main")
        return runWindows(invocation, streams);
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
    return usageError(streams.err, "unknown command " + invocation.command + " (see kestrova --help)");
}

int runWindows(const Invocation& invocation, Streams streams)
{
    if (!displayAvailable()) {
        streams.out << "No display is available, so the windows cannot open; showing the cleaning preview "
                       "(kestrova clean --dry-run) instead.\n";
        Invocation preview = invocation;
        preview.command = "clean";
        preview.arguments = {"--dry-run"};
        return runCommand(preview, streams);
    }
    auto opened = openMachine(invocation.machineFolder, platform::HostEnvironment::fromProcess(), streams.out);
    if (!opened) {
        streams.err << "kestrova: " << opened.error().describe() << "\n";
        return 1;
    }
    const bool startedByLauncher = invocation.command == "main";
    return shell::runWindows(*opened->machine, startedByLauncher, opened->isSample ? "(sample machine)" : "");
}

} // namespace

int run(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err, AfterRun after)
{
    auto invocation = parseInvocation(std::vector<std::string>(argv + 1, argv + argc));
    if (!invocation)
        return usageError(err, invocation.error().message);
    invocation->processEndsAfter = after == AfterRun::ProcessEnds;
    switch (invocation->request) {
    case Invocation::Request::ShowHelp: out << usageText; return 0;
    case Invocation::Request::ShowVersion: out << "kestrova " << KESTROVA_VERSION << "\n"; return 0;
    case Invocation::Request::RunCommand: break;
    }
    return runCommand(invocation.value(), Streams{in, out, err});
}

} // namespace kestrova::cli
