#include "snapshot/SnapshotController.h"

#include "snapshot/DriveList.h"
#include "snapshot/RegistrySnapshot.h"
#include "snapshot/SnapshotRun.h"

#include <algorithm>
#include <system_error>

namespace kestrova::snapshot {

using platform::Error;
using platform::Status;
using system::Answer;
using system::Buttons;

namespace {

constexpr std::string_view Description =
    "The Snapshot Utility can show you all the files that are either added, deleted or modified. You can use this "
    "information for complete uninstalling software or for diagnosing a problem on your sytem.";
constexpr std::string_view DriveAdded = "A drive has been added. The information saved does not contain all the "
                                        "information need. Do you wish to use the saved information?";
constexpr std::string_view DriveRemoved = "A drive has been removed. The information saved does not contain all the "
                                          "information need. Do you wish to use the saved information?";
constexpr std::string_view ShutDownNote =
    "The snapshot utility will automatically shut down after it has finished logging files.";
constexpr std::string_view BaselineDone =
    "Snapshot has finished storing information about your file system. When you restart Snapshot you can find out "
    "what changes have been made to the file system by clicking on FINISH.";
constexpr std::string_view NoChanges = "There are no changes made to the file system that has been searched.";
constexpr std::string_view SettingsNotWritable =
    "The snapshot cannot record its state: the current user's registry file (user.reg) cannot be written. Make it "
    "writable for this user, then try again.";

} // namespace

// Shows the run's progress in the window and lets the event loop run, which may end the program.
class SnapshotController::RunProgress final : public SnapshotView {
  public:
    explicit RunProgress(SnapshotController& controller) : m_controller(controller) {}

    void Yield(const SnapshotStatus& status) override
    {
        m_controller.showProgress(status);
        m_controller.m_context.ui.Yield();
    }

  private:
    SnapshotController& m_controller;
};

SnapshotController::SnapshotController(SnapshotContext& context, SnapshotWindowView& view)
    : m_context(context), m_view(view), m_settings(context.settings())
{
}

void SnapshotController::load(DriveQuestion question)
{
    system::Folders& folders = m_context.services.folders;
    folders.LoadWindowsDir();
    m_state = SnapshotWindowState{};
    // The main window makes "Go Back" visible before it shows this window, and so does a start
    // by the launcher: the window is never opened otherwise.
    m_state.goBackVisible = true;
    m_state.driveOnlyCaption = folders.windowsDir.substr(0, 2) + " Drive only";
    m_state.activity = Description;
    if (const auto scope = scopeOfPattern(m_settings.read(SnapshotSetting::Pattern)))
        selectScope(*scope);

    decideBaseline(question);
    m_Verify = m_settings.read(SnapshotSetting::Finished) == "1";
    if (m_Verify)
        showWaitingBaseline();
    show();
}

// A file log belongs to a baseline only while "Finished" says that the baseline is complete;
// any other log was left by a run that did not end, and goes.
void SnapshotController::decideBaseline(DriveQuestion question)
{
    const std::string Finished = m_settings.read(SnapshotSetting::Finished);
    if (!isPresent(m_context.files.fileLog())) {
        m_settings.write(SnapshotSetting::Finished, "");
    } else if (Finished.empty()) {
        removeFileLog();
    } else if (Finished != "1") {
        m_settings.write(SnapshotSetting::Finished, "");
        removeFileLog();
    } else if (!keepDespiteDriveCount(question)) {
        removeFileLog();
        m_settings.write(SnapshotSetting::Finished, "");
    }
}

// The Windows folder lies on one drive whatever the others do; the other scopes walk drives
// that may have come or gone since the baseline.
bool SnapshotController::keepDespiteDriveCount(DriveQuestion question)
{
    if (m_state.scope == Scope::WindowsDirectory)
        return true;
    const std::uint64_t saved = countOf(m_settings.read(SnapshotSetting::Drives));
    const std::uint64_t now = machineDriveList(m_context.paths).size();
    if (saved == now || question == DriveQuestion::KeepBaseline)
        return true;
    return m_context.ui.ask(saved < now ? DriveAdded : DriveRemoved, Buttons::YesNo) == Answer::Yes;
}

void SnapshotController::showWaitingBaseline()
{
    m_state.startCaption = "Finish";
    m_state.countCaption = "Files Log:";
    m_state.finishLaterVisible = true;
    m_state.countLineVisible = false;
    m_state.count = m_settings.read(SnapshotSetting::Total);
    m_state.scopeEnabled = false;
    m_state.activity =
        "Files logged on " + m_settings.read(SnapshotSetting::Date) + " at " + m_settings.read(SnapshotSetting::Time);
}

void SnapshotController::selectScope(Scope scope)
{
    // The frame is disabled while a baseline waits or a run goes on: the scope is the baseline's.
    if (!m_state.scopeEnabled)
        return;
    m_state.scope = scope;
    m_settings.write(SnapshotSetting::Pattern, patternOf(scope));
    show();
}

// The steps that both the Start and the Cancel Logging buttons take first. A run whose end could not be recorded in the
// settings would be lost, and so would a baseline given up: neither starts.
Status SnapshotController::beginClick()
{
    if (!m_state.scope)
        return Error{" You must select a drive to search"};
    if (!m_settings.isWritable())
        return Error{std::string(SettingsNotWritable)};
    if (m_settings.read(SnapshotSetting::Drop).empty()) {
        m_settings.write(SnapshotSetting::Drop, "1");
        m_context.ui.ask(ShutDownNote, Buttons::Ok);
    }
    m_state.goBackVisible = false;
    show();
    return {};
}

Status SnapshotController::clickStart()
{
    // A click that the event loop hands over while a run yields; the button is disabled by then.
    if (m_DeleteLog)
        return {};
    if (Status ready = beginClick(); !ready)
        return ready;
    if (!isPresent(m_context.files.logTemplate()))
        return Error{"The file Log.dat is missing"};
    return RunSnapshot();
}

Status SnapshotController::RunSnapshot()
{
    // DeleteLog holds while the run goes on, however it ends.
    struct Running {
        bool& DeleteLog;
        explicit Running(bool& flag) : DeleteLog(flag) { DeleteLog = true; }
        ~Running() { DeleteLog = false; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running(m_DeleteLog);
    startRunning();
    m_context.ui.Yield();
    const std::vector<std::string> driveList = machineDriveList(m_context.paths);
    const std::string& windowsDir = m_context.services.folders.windowsDir;
    platform::Registry* registry = m_Verify || m_recordRegistry ? &m_context.registry : nullptr;
    const RunPlan plan{*m_state.scope, windowsDir,
                       planDriveLoop(*m_state.scope, windowsDir, classifyDrives(driveList, m_context.services.drives),
                                     [this](std::string_view path) { return m_context.paths.toHostPath(path); }),
                       m_context.appDir, registry};
    RunProgress progress(*this);
    if (m_Verify) {
        auto report = runComparison(m_context.files, plan, m_settings.read(SnapshotSetting::Date),
                                    m_settings.read(SnapshotSetting::Time), progress);
        if (!report)
            return comparisonFailed(report.error());
        m_lastComparison = std::move(*report);
        return endComparison(m_lastComparison->noChanges());
    }
    auto baseline = runBaseline(m_context.files, plan, progress);
    if (!baseline)
        return runFailed(baseline.error());
    endBaseline(baseline->Total, baseline->Date, baseline->Time, driveList.size());
}

void SnapshotController::startRunning()
{
    m_state.scopeEnabled = false;
    m_state.startEnabled = false;
    m_state.cancelEnabled = true;
    m_state.busy = true;
    m_state.FileCount = 0;
    if (m_Verify) {
        // From here on an interruption gives the baseline up.
        m_settings.write(SnapshotSetting::Finished, "");
        m_state.finishLaterVisible = false;
        m_state.changeCountersVisible = true;
        m_state.Added = "0";
        m_state.Modifed = "0";
        m_state.count = m_settings.read(SnapshotSetting::Total);
        m_state.activityBold = true;
        m_state.countLineVisible = true;
    }
    show();
}

void SnapshotController::showProgress(const SnapshotStatus& status)
{
    // A status without a text leaves that label as it is (the report's building names no file).
    if (!status.activity.empty())
        m_state.activity = status.activity;
    if (!status.countLine.empty())
        m_state.countLine = status.countLine;
    if (!status.currentFile.empty())
        m_state.currentFile = status.currentFile;
    // The report's building counts no files.
    m_state.FileCount = std::max(m_state.FileCount, status.FileCount);
    if (m_Verify) {
        m_state.Added = std::to_string(status.Added);
        m_state.Modifed = std::to_string(status.Modifed);
        if (status.Deleted)
            m_state.Deleted = std::to_string(*status.Deleted);
    } else {
        m_state.count = std::to_string(m_state.FileCount);
    }
    show();
}

void SnapshotController::endBaseline(std::uint64_t AllFiles, const std::string& Date, const std::string& Time,
                                     std::size_t driveCount)
{
    m_settings.write(SnapshotSetting::Date, Date);
    m_settings.write(SnapshotSetting::Time, Time);
    m_settings.write(SnapshotSetting::Drives, std::to_string(driveCount));
    m_settings.write(SnapshotSetting::Total, std::to_string(AllFiles));
    m_settings.write(SnapshotSetting::Finished, "1");
    m_Verify = true;
    m_state.startCaption = "Finish";
    m_state.finishLaterVisible = true;
    m_state.countLine.clear();
    m_state.currentFile.clear();
    m_state.activity = "Finished";
    m_state.countCaption = "Files Log:";
    m_state.countLineVisible = false;
    show();
    m_context.ui.Yield();
    m_state.busy = false;
    show();
    m_context.ui.ask(BaselineDone, Buttons::Ok);
    endProgram(m_context.ui);
}

Status SnapshotController::endComparison(bool noChanges)
{
    m_settings.write(SnapshotSetting::Finished, "");
    m_settings.write(SnapshotSetting::Total, "0");
    m_state.currentFile.clear();
    m_state.startEnabled = false;
    m_state.cancelEnabled = false;
    m_state.busy = false;
    show();
    if (noChanges) {
        m_context.ui.ask(NoChanges, Buttons::Ok);
        endProgram(m_context.ui);
    }
    m_view.openReport();
    m_Verify = false;
    m_state.activity = "Finished";
    show();
    return {};
}

// Whatever the run left of the file log is no baseline: "Finished" is empty since the run
// started, so the window is back in its state without one.
Status SnapshotController::runFailed(const Error& error)
{
    load(DriveQuestion::KeepBaseline);
    return error;
}

// A comparison that fails (a file log that cannot be read or written, a report that cannot be
// written) has not committed its removals from the file log, which still holds the whole
// baseline: it stays, for a "Finish" once the cause is mended or a "Cancel Logging". Only an
// interruption, which never gets here, gives it up.
Status SnapshotController::comparisonFailed(const Error& error)
{
    m_settings.write(SnapshotSetting::Finished, "1");
    return runFailed(error);
}

Status SnapshotController::clickCancelLogging()
{
    if (Status ready = beginClick(); !ready)
        return ready;
    if (m_DeleteLog && m_context.ui.ask("Are you sure you want to cancel logging?", Buttons::YesNo) != Answer::Yes)
        return {};
    if (m_context.restartLauncher)
        m_context.restartLauncher();
    // The next load of the window deletes the file log.
    m_settings.write(SnapshotSetting::Finished, "");
    endProgram(m_context.ui);
}

void SnapshotController::finishLater()
{
    endProgram(m_context.ui);
}

void SnapshotController::unload()
{
    if (m_DeleteLog)
        endProgram(m_context.ui);
    if (m_settings.read(SnapshotSetting::Finished).empty() && isPresent(m_context.files.fileLog()))
        removeFileLog();
}

void SnapshotController::removeFileLog()
{
    std::error_code ignored;
    std::filesystem::remove(m_context.files.fileLog(), ignored);
    std::filesystem::remove(m_context.files.fileLogJournal(), ignored);
    dropRegistryBaseline(m_context.files);
}

} // namespace kestrova::snapshot
