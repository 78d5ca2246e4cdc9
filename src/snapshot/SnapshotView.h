// How a snapshot run talks to whoever shows it: the window, the command line or a test.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrova::snapshot {

// What the snapshot window shows while a run goes on; the views are valid during the call only.
struct SnapshotStatus {
    std::string_view activity;            // the activity line
    std::string_view countLine;           // the count line
    std::string_view currentFile;         // the current file line
    std::uint64_t FileCount = 0;          // the count while logging
    std::uint64_t Added = 0;              // the added count
    std::uint64_t Modifed = 0;            // the modified count
    std::optional<std::uint64_t> Deleted; // the deleted count, once the comparison's walk is over
};

class SnapshotView {
  public:
    virtual ~SnapshotView() = default;
    // Shows the status and lets the event loop run. Called every few dozen files, so a view
    // repaints on its own clock. To end the program, a view may throw: the run is then abandoned
    // safely, its file log left half written, as an interrupted run leaves it.
    virtual void Yield(const SnapshotStatus& status) = 0;
};

} // namespace kestrova::snapshot
