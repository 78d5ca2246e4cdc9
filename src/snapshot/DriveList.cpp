#include "snapshot/DriveList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kestrova::snapshot {

namespace {

// "c:" and the like; Wine also keeps entries such as "d::" for raw devices, which are no drives.
bool isDriveName(const std::string& name)
{
    return name.size() == 2 && name[0] >= 'a' && name[0] <= 'z' && name[1] == ':';
}

} // namespace

std::vector<std::string> machineDriveList(const platform::PathResolver& paths)
{
    std::vector<std::string> drives;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(paths.machineFolder() / "dosdevices", error)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        if (isDriveName(name) && paths.driveRoot(name[0]))
            drives.push_back(std::move(name));
    }
    std::sort(drives.begin(), drives.end());
    drives.erase(std::unique(drives.begin(), drives.end()), drives.end());
    return drives;
}

std::vector<DriveEntry> classifyDrives(const std::vector<std::string>& driveList, system::DriveInfo& drives)
{
    std::vector<DriveEntry> entries;
    entries.reserve(driveList.size());
    for (const std::string& drive : driveList) {
        // GetDriveKind leaves the last kind in place for a type it does not know.
        drives.driveKind.clear();
        drives.GetDriveKind(drive);
        entries.push_back({drive, drives.driveKind == "Local Drive"});
    }
    return entries;
}

} // namespace kestrova::snapshot
