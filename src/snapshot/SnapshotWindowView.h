// What the snapshot window shows, and the little it does besides showing it.
#pragma once

#include "snapshot/ProgressTexts.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrova::snapshot {

// Every control of the window that the snapshot changes, by the control's name.
struct SnapshotWindowState {
    std::string driveOnlyCaption;                    // the drive-only scope: "C: Drive only"
    std::optional<Scope> scope;                      // the selected one of the scopes; none
    bool scopeEnabled = true;                        // the frame "Search in"
    std::string startCaption = "Start";              // the Start button: "Start" or "Finish"
    bool startEnabled = true;                        // the Start button
    bool cancelEnabled = true;                       // the Cancel Logging button "Cancel Logging"
    bool finishLaterVisible = false;                 // the Finish Later button
    bool goBackVisible = false;                      // the Go Back button
    std::string activity;                            // the activity line: the description, then the activity
    bool activityBold = false;                       // the activity line
    std::string currentFile;                         // the current file line
    std::string countLine;                           // the count line
    bool countLineVisible = true;                    // the count line
    std::string countCaption = "Total files found:"; // the count caption
    std::string count;                               // the count
    bool changeCountersVisible = false;              // the change counters
    std::string Deleted;                             // the deleted count
    std::string Modifed;                             // the modified count
    std::string Added;                               // the added count
    bool busy = false;                               // the hourglass pointer, while a run goes on
    std::uint64_t FileCount = 0;                     // files met so far by the run
};

class SnapshotWindowView {
  public:
    virtual ~SnapshotWindowView() = default;
    // Shows the state; called after every change, and every few dozen files while a run goes on.
    virtual void show(const SnapshotWindowState& state) = 0;
    // The end of a comparison that found changes: hides this window and shows the report
    // window.
    virtual void openReport() = 0;
};

} // namespace kestrova::snapshot
