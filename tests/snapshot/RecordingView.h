// A snapshot view that keeps what it was shown.
#pragma once

#include "snapshot/SnapshotView.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrova::snapshot::testing {

// One Yield call's status, with its text views copied into owned strings so they can be checked
// after the run.
struct ShownStatus {
    std::string activity;
    std::string countLine;
    std::string currentFile;
    std::uint64_t FileCount;
    std::uint64_t Added;
    std::uint64_t Modifed;
    std::optional<std::uint64_t> Deleted;
};

class RecordingView final : public SnapshotView {
  public:
    // Records each status in call order. When the count of recorded statuses reaches throwAtYield,
    // it throws, ending the run from inside a Yield.
    void Yield(const SnapshotStatus& status) override
    {
        shown.push_back({std::string(status.activity), std::string(status.countLine), std::string(status.currentFile),
                         status.FileCount, status.Added, status.Modifed, status.Deleted});
        if (shown.size() == throwAtYield)
            throw std::runtime_error("the program ends");
    }

    std::vector<ShownStatus> shown;
    std::size_t throwAtYield = 0; // 0: never
};

} // namespace kestrova::snapshot::testing
