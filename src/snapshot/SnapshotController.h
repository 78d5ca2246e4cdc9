// The snapshot window's controller: the decision at load between a new baseline
// and the comparison with a waiting one, the scope options, the buttons, and `RunSnapshot` with
// its drive loop. The window shows SnapshotWindowState and forwards its clicks here.
//
// A handler that ends the program asks the user interface to end and throws
// system::ProgramEndRequested, which the guard around the window's handler catches.
#pragma once

#include "platform/Result.h"
#include "snapshot/BuildReport.h"
#include "snapshot/SnapshotContext.h"
#include "snapshot/SnapshotView.h"
#include "snapshot/SnapshotWindowView.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrova::snapshot {

class SnapshotController {
  public:
    SnapshotController(SnapshotContext& context, SnapshotWindowView& view);

    // How the load answers a changed number of drives under a waiting baseline.
    enum class DriveQuestion { Ask, KeepBaseline };

    // Window load: fills the window, throws away a file log that no complete baseline owns, and
    // offers "Finish" when a baseline waits for its comparison.
    void load(DriveQuestion question = DriveQuestion::Ask);

    // Whether a baseline taken from now on also records the registry (it does unless told not).
    void recordRegistry(bool record) { m_recordRegistry = record; }

    // A click on one of the scope options the scope options.
    void selectScope(Scope scope);

    // "Start" / "Finish" (the Start button). A baseline ends the program; a comparison ends it when
    // it finds no change and otherwise opens the report window. An error means that no run could
    // be made (no scope chosen, no template) or that the run failed: the window then shows its
    // message. A failed baseline leaves the window in its state without a baseline; a failed
    // comparison keeps the baseline waiting, as it was before "Finish".
    platform::Status clickStart();

    // "Cancel Logging" (the Cancel Logging button): gives the baseline up and ends the program; during a run
    // only when the user confirms. An error: no scope is chosen.
    platform::Status clickCancelLogging();

    // "Finish Later" (the Finish Later button): ends the program; the baseline stays.
    [[noreturn]] void finishLater();

    // The window unloads ("Go Back" or its close box); the window then shows the main window.
    // Closing the window while a run goes on ends the program, as any interruption does.
    void unload();

    const SnapshotWindowState& state() const { return m_state; }
    // Whether the window offers the comparison of a waiting baseline.
    bool baselineWaits() const { return m_Verify; }
    // What the last comparison of "Finish" found (also when it found no change), handed over
    // once; none when no comparison ran to its end.
    std::optional<ReportOutcome> takeLastComparison() { return std::exchange(m_lastComparison, std::nullopt); }

  private:
    class RunProgress;

    void decideBaseline(DriveQuestion question);
    bool keepDespiteDriveCount(DriveQuestion question);
    void showWaitingBaseline();
    platform::Status beginClick();
    platform::Status RunSnapshot();
    void startRunning();
    [[noreturn]] void endBaseline(std::uint64_t AllFiles, const std::string& Date, const std::string& Time,
                                  std::size_t driveCount);
    platform::Status endComparison(bool noChanges);
    platform::Status runFailed(const platform::Error& error);
    platform::Status comparisonFailed(const platform::Error& error);
    void showProgress(const SnapshotStatus& status);
    void removeFileLog();
    void show() { m_view.show(m_state); }

    SnapshotContext& m_context;
    SnapshotWindowView& m_view;
    SnapshotSettings m_settings;
    SnapshotWindowState m_state;
    bool m_Verify = false;    // false: a baseline; true: the comparison with a waiting one
    bool m_DeleteLog = false; // a run goes on (until the report window opens)
    bool m_recordRegistry = true;
    std::optional<ReportOutcome> m_lastComparison;
};

} // namespace kestrova::snapshot
