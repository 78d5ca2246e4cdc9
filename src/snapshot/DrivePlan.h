// Which folders a run walks: the drive loop of a snapshot run, over the drive list.
//
// The Windows-directory and Windows-drive scopes walk once, when the loop meets the first fixed
// drive, whatever that drive is; the all-drives scope walks the root of every fixed drive, in
// the order of the drive list.
#pragma once

#include "snapshot/DirectoryWalk.h"
#include "snapshot/ProgressTexts.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::snapshot {

struct DriveEntry {
    std::string text; // as the drive list shows it; starts with the letter and a colon
    bool fixed = false;
};

struct DriveStart {
    StartFolder folder;
    std::string driveEntry; // the drive list's text for the drive, for the progress texts
};

// The host folder of a Windows path, nullopt when it has none.
using HostPathOf = std::function<std::optional<std::filesystem::path>(std::string_view windowsPath)>;

std::vector<DriveStart> planDriveLoop(Scope scope, std::string_view windowsDir, const std::vector<DriveEntry>& drives,
                                      const HostPathOf& hostPathOf);

} // namespace kestrova::snapshot
