/*
 * Turns the words after "snapshot" into a Request, then drives the snapshot window's controller
 * without a window, so that start, finish and cancel make the same clicks the window's buttons
 * make. runSnapshotCommand checks the usage and the registry's writability before it builds a
 * context, runs one action, saves the registry, and only then hands out the findings and prints
 * the report. A click that asks the program to end throws ProgramEndRequested, which clickUntilEnd
 * turns into an ordinary outcome. The exit status is 0, 1 from failure, or 2 from usageError.
 */
#include "snapshot/SnapshotCommand.h"

#include "snapshot/ReportController.h"
#include "snapshot/SavedReport.h"
#include "snapshot/SnapshotController.h"
#include "snapshot/TerminalSnapshotView.h"

#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <unistd.h>

namespace kestrova::snapshot {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

// Value-initialised, this is the Help request; scope is set only by start and saveName only by
// finish.
struct Request {
    enum class Action { Help, Start, Finish, Cancel } action = Action::Help;
    std::optional<Scope> scope;
    std::optional<std::string> saveName;
    bool recordRegistry = true;
};

// The words after the action: nothing, or the one option it takes with its value.
Result<std::optional<std::string>> optionValue(const std::vector<std::string>& arguments, std::string_view option,
                                               std::string_view value)
{
    // A lone action word means no option. Exactly three words with the option's name yield its
    // value. Anything else is an error naming the action, for example "finish --save" (two words)
    // or "finish --save a b" (four).
    if (arguments.size() == 1)
        return std::optional<std::string>();
    if (arguments.size() == 3 && arguments[1] == option)
        return std::optional<std::string>(arguments[2]);
    return Error{arguments[0] + " takes only " + std::string(option) + " " + std::string(value)};
}

Result<Scope> scopeNamed(const std::string& name)
{
    if (name == "windows")
        return Scope::WindowsDirectory;
    if (name == "drive")
        return Scope::WindowsDrive;
    if (name == "all")
        return Scope::AllDrives;
    return Error{"unknown scope " + name + "; use windows, drive or all"};
}

// The options of start, in any order: --scope NAME and --no-registry, each at most once.
Result<Request> parseStart(const std::vector<std::string>& arguments)
{
    // For "start --scope all --no-registry" this gives AllDrives with recordRegistry false. A
    // repeated option, an unknown word, or "--scope" as the last word all reach the else branch
    // and fail.
    Request request{Request::Action::Start, {}, {}, true};
    bool scopeGiven = false;
    bool registryGiven = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--no-registry" && !registryGiven) {
            registryGiven = true;
            request.recordRegistry = false;
        } else if (arguments[i] == "--scope" && !scopeGiven && i + 1 < arguments.size()) {
            scopeGiven = true;
            // The pre-increment consumes the scope's value, so the loop does not read it again as
            // an option.
            auto scope = scopeNamed(arguments[++i]);
            if (!scope)
                return scope.error();
            request.scope = *scope;
        } else {
            return Error{"start takes only --scope windows|drive|all and --no-registry"};
        }
    }
    return request;
}

Result<Request> parseRequest(const std::vector<std::string>& arguments)
{
    // No words at all gives an empty action, which matches no branch and ends in the "use start,
    // finish or cancel" error; "--help" or "cancel" followed by more words fails the same way.
    const std::string action = arguments.empty() ? std::string() : arguments[0];
    if (action == "--help" && arguments.size() == 1)
        return Request{};
    if (action == "cancel" && arguments.size() == 1)
        return Request{Request::Action::Cancel, {}, {}, true};
    if (action == "start")
        return parseStart(arguments);
    if (action != "finish")
        return Error{"use start, finish or cancel"};
    auto value = optionValue(arguments, "--save", "NAME");
    if (!value)
        return value.error();
    return Request{Request::Action::Finish, {}, *value, true};
}

int usageError(std::ostream& err, std::string_view message)
{
    err << "kestrova: snapshot: " << message << " (see kestrova snapshot --help)\n";
    return 2;
}

int failure(std::ostream& err, std::string_view message)
{
    err << "kestrova: " << message << "\n";
    return 1;
}

// A click of the window, where the end of the program that it asks for is the end of the command.
struct ClickOutcome {
    Status status;
    bool programEnded = false;
};

// A click that ends the program comes back as a success status with programEnded set; the callers
// here look only at status.
ClickOutcome clickUntilEnd(const std::function<Status()>& click)
{
    try {
        return {click()};
    } catch (const system::ProgramEndRequested&) {
        return {{}, true};
    }
}

// The report as the terminal shows text: lines ended by a line feed alone.
Status printReport(const std::filesystem::path& report, std::ostream& out)
{
    // The file is read in binary so that each line's carriage return survives getline and can be
    // dropped below, turning CRLF lines into LF lines. The end of the file only sets failbit, so
    // only badbit counts as a read error.
    std::ifstream in(report, std::ios::binary);
    if (!in)
        return Error{"cannot read the report", report.string()};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out << line << '\n';
    }
    return in.bad() ? Status(Error{"cannot read the report", report.string()}) : Status();
}

class SnapshotCommand {
  public:
    SnapshotCommand(SnapshotContext& context, SnapshotWindowView& view, std::ostream& out, std::ostream& err)
        : m_context(context), m_controller(context, view), m_out(out), m_err(err)
    {
    }

    int start(std::optional<Scope> scope, bool recordRegistry);
    int finish(const std::optional<std::string>& saveName, bool interactive, const TerminalSnapshotView& view);
    int cancel();
    // After finish, once everything is saved: prints the report, the last step, so that a reader
    // that goes away (a closed pipe) can lose nothing.
    int printFinishedReport();
    // Moves the findings out, so a second call gets a moved-from value.
    FinishedReport takeFinished() { return std::move(m_finished); }

  private:
    std::string baselineTime() const;
    // A file of the program's folder, or of its Reports folder, with the Windows path that names it.
    ChangeFileLocation inProgramFolder(const std::filesystem::path& file, std::string_view subfolder = {}) const;

    SnapshotContext& m_context;
    SnapshotController m_controller;
    std::ostream& m_out;
    std::ostream& m_err;
    std::optional<std::filesystem::path> m_reportToPrint;
    std::string m_savedAs;
    FinishedReport m_finished;
};

// The Date and Time settings that the end of a baseline writes, joined by one space.
std::string SnapshotCommand::baselineTime() const
{
    const SnapshotSettings settings = m_context.settings();
    return settings.read(SnapshotSetting::Date) + " " + settings.read(SnapshotSetting::Time);
}

int SnapshotCommand::start(std::optional<Scope> scope, bool recordRegistry)
{
    // Loading with KeepBaseline asks no drive question. A baseline left complete by an earlier
    // start makes baselineWaits true, and start refuses it.
    m_controller.load(SnapshotController::DriveQuestion::KeepBaseline);
    if (m_controller.baselineWaits())
        return failure(m_err, "the snapshot baseline of " + baselineTime() +
                                  " waits for its comparison: run kestrova snapshot finish, or kestrova snapshot "
                                  "cancel to give it up");
    // The scope given wins; otherwise the scope the load restored from the Pattern setting,
    // otherwise the Windows folder.
    m_controller.selectScope(scope.value_or(m_controller.state().scope.value_or(Scope::WindowsDirectory)));
    m_controller.recordRegistry(recordRegistry);
    // A baseline that completes ends the program through endProgram, which clickUntilEnd absorbs,
    // so reaching the message below means success.
    const ClickOutcome outcome = clickUntilEnd([this] { return m_controller.clickStart(); });
    if (!outcome.status)
        return failure(m_err, outcome.status.error().describe());
    m_out << "To see what changes from now on, run: kestrova snapshot finish\n";
    return 0;
}

int SnapshotCommand::finish(const std::optional<std::string>& saveName, bool interactive,
                            const TerminalSnapshotView& view)
{
    // Refused before the comparison uses the baseline up.
    if (saveName) {
        if (Status free = checkReportNameFree(m_context.files, *saveName); !free)
            return failure(m_err, free.error().message + " (" + m_context.appDir + "\\Reports)");
    }
    // The drive-count question is asked only when standard input is a terminal; otherwise a
    // changed drive count keeps the baseline.
    m_controller.load(interactive ? SnapshotController::DriveQuestion::Ask
                                  : SnapshotController::DriveQuestion::KeepBaseline);
    if (!m_controller.baselineWaits())
        return failure(m_err, "no snapshot baseline waits for its comparison: take one with kestrova snapshot start");
    // With a baseline waiting, the click runs the comparison. A comparison that finds no changes
    // ends the program before any report opens.
    const ClickOutcome outcome = clickUntilEnd([this] { return m_controller.clickStart(); });
    if (!outcome.status)
        return failure(m_err, outcome.status.error().describe());
    if (auto comparison = m_controller.takeLastComparison())
        m_finished.registry = std::move(comparison->registry);
    // Without an opened report m_reportToPrint stays empty, so printFinishedReport prints nothing.
    if (!view.reportOpened())
        return 0; // no changes, and the message has said so
    m_reportToPrint = m_context.files.report();
    if (saveName) {
        // By now the comparison has used the baseline up, so a failed save still returns 1 but
        // leaves the report at its usual place.
        if (Status saved = saveReport(m_context.files, *saveName); !saved)
            return failure(m_err,
                           saved.error().describe() + " The report stays in " + m_context.appDir + "\\Snapshot.txt.");
        // The saved copy names the saved undo and redo files; the report's own copy goes.
        m_reportToPrint = m_context.files.reports() / *saveName;
        // The Windows path that printFinishedReport names after the printed report.
        m_savedAs = m_context.appDir + "\\Reports\\" + *saveName;
        clearSnapshot(m_context);
    } else {
        // The report and its undo and redo files stay where the report names them.
        dropBaseline(m_context);
    }
    // The comparison writes the two files whenever it compared the registry.
    if (m_finished.registry && m_finished.registry->changes) {
        const SnapshotFiles& files = m_context.files;
        m_finished.undoFile =
            saveName ? inProgramFolder(savedUndoFile(files, *saveName), "Reports") : inProgramFolder(files.undoFile());
        m_finished.redoFile =
            saveName ? inProgramFolder(savedRedoFile(files, *saveName), "Reports") : inProgramFolder(files.redoFile());
    }
    return 0;
}

ChangeFileLocation SnapshotCommand::inProgramFolder(const std::filesystem::path& file, std::string_view subfolder) const
{
    // With appDir "C:\APP" and subfolder "Reports", a host file named NAME.undo.reg becomes
    // "C:\APP\Reports\NAME.undo.reg". Only the host path's file name is used.
    std::string folder = m_context.appDir + "\\";
    if (!subfolder.empty())
        folder += std::string(subfolder) + "\\";
    return {file, folder + file.filename().string()};
}

int SnapshotCommand::printFinishedReport()
{
    // Empty after start, after cancel, and after a finish that opened no report.
    if (!m_reportToPrint)
        return 0;
    if (Status printed = printReport(*m_reportToPrint, m_out); !printed)
        return failure(m_err, printed.error().describe());
    if (!m_savedAs.empty())
        m_out << "The report was saved as " << m_savedAs << "\n";
    return 0;
}

int SnapshotCommand::cancel()
{
    m_controller.load(SnapshotController::DriveQuestion::KeepBaseline);
    if (!m_controller.baselineWaits()) {
        m_out << "No snapshot baseline waits: there is nothing to give up.\n";
        return 0;
    }
    // A successful cancel writes an empty "Finished" and ends the program; clickUntilEnd turns
    // that end into success.
    const ClickOutcome outcome = clickUntilEnd([this] { return m_controller.clickCancelLogging(); });
    if (!outcome.status)
        return failure(m_err, outcome.status.error().describe());
    // The window deletes a given-up file log at its next load; the command is that next load.
    m_controller.load(SnapshotController::DriveQuestion::KeepBaseline);
    m_out << "The snapshot baseline of " << baselineTime() << " was given up.\n";
    return 0;
}

} // namespace

SnapshotTerminal snapshotTerminalOfThisProcess()
{
    // Questions need a terminal on standard input, and the progress line needs one on the error
    // stream.
    return {::isatty(STDIN_FILENO) == 1, ::isatty(STDERR_FILENO) == 1};
}

int runSnapshotCommand(system::SystemServices& services, platform::Machine& machine, system::UserInterface& ui,
                       std::string_view appDir, const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& err, SnapshotTerminal terminal, FinishedReport* finished)
{
    const auto request = parseRequest(arguments);
    if (!request)
        return usageError(err, request.error().message);
    if (request->action == Request::Action::Help) {
        out << SnapshotCommandHelp;
        return 0;
    }
    // Only the name's form is checked here, before the machine is touched; whether the name is
    // free is checked in finish.
    if (request->saveName) {
        if (Status acceptable = checkReportName(*request->saveName); !acceptable)
            return usageError(err, acceptable.error().message);
    }
    platform::Registry& registry = machine.registry();
    // Every action writes settings: refused before anything is changed.
    if (Status writable = registry.checkWritable(); !writable)
        return failure(err, writable.error().describe());
    auto files = locateSnapshotFiles(machine.paths(), appDir);
    if (!files)
        return failure(err, files.error().describe());

    // restartLauncher is left empty, so a cancel from the command restarts no launcher.
    SnapshotContext context{services, machine.paths(), registry, ui, std::string(appDir), std::move(*files), {}};
    TerminalSnapshotView view(err, terminal.showProgress);
    SnapshotCommand command(context, view, out, err);
    int status = 0;
    switch (request->action) {
    case Request::Action::Start:
        status = command.start(request->scope, request->recordRegistry);
        break;
    case Request::Action::Finish:
        status = command.finish(request->saveName, terminal.interactive, view);
        break;
    case Request::Action::Cancel:
        status = command.cancel();
        break;
    case Request::Action::Help:
        break;
    }
    // The registry is saved even after a failed action, so settings written before the failure
    // persist; a failed save replaces the action's status with 1.
    if (Status saved = registry.save(); !saved)
        return failure(err, saved.error().describe());
    if (status != 0)
        return status;
    // Findings are handed out and the report is printed only when the action and the save both
    // succeeded, and printing comes last.
    if (finished)
        *finished = command.takeFinished();
    return command.printFinishedReport();
}

} // namespace kestrova::snapshot
