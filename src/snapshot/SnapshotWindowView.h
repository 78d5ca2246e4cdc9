// What the snapshot window `Search` shows, and the little it does besides showing it.
#pragma once

#include "snapshot/ProgressTexts.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrova::snapshot {

// Every control of the window that the snapshot changes, by the control's name.
struct SearchWindowState {
    std::string driveOnlyCaption;                    // Option2(1): "C: Drive only"
    std::optional<Scope> scope;                      // the selected one of Option2(0..2); none
    bool scopeEnabled = true;                        // the frame "Search in" (Frame1)
    std::string startCaption = "Start";              // Command1(0): "Start" or "Finish"
    bool startEnabled = true;                        // Command1(0)
    bool cancelEnabled = true;                       // Command1(1) "Cancel Logging"
    bool finishLaterVisible = false;                 // Command2
    bool goBackVisible = false;                      // Command3
    std::string activity;                            // Label1: the description, then the activity
    bool activityBold = false;                       // Label1
    std::string currentFile;                         // Label3
    std::string countLine;                           // Label4
    bool countLineVisible = true;                    // Label4
    std::string countCaption = "Total files found:"; // Label6
    std::string count;                               // Label7
    bool changeCountersVisible = false;              // Label8 to Label13
    std::string Deleted;                             // Label9
    std::string Modifed;                             // Label10
    std::string Added;                               // Label12
    bool busy = false;                               // the hourglass pointer, while a run goes on
    std::uint64_t FileCount = 0;                     // files met so far by the run
};

class SnapshotWindowView {
  public:
    virtual ~SnapshotWindowView() = default;
    // Shows the state; called after every change, and every few dozen files while a run goes on.
    virtual void show(const SearchWindowState& state) = 0;
    // The end of a comparison that found changes: hides this window and shows the report
    // window `Form1`.
    virtual void openReport() = 0;
};

} // namespace kestrova::snapshot
