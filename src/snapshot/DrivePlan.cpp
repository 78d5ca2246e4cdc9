/*
 * Turns the fixed drives into start folders for the walk, each a Windows path paired with its host
 * path; a drive whose start has no host path is passed over.
 */
#include "snapshot/DrivePlan.h"

namespace kestrova::snapshot {

namespace {

std::string driveRoot(std::string_view text)
{
    std::string root(text.substr(0, 2));
    for (char& c : root) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return root + "\\";
}

} // namespace

std::vector<DriveStart> planDriveLoop(Scope scope, std::string_view windowsDir, const std::vector<DriveEntry>& drives,
                                      const HostPathOf& hostPathOf)
{
    std::vector<DriveStart> starts;
    for (const DriveEntry& drive : drives) {
        if (!drive.fixed)
            continue;
        std::string start;
        switch (scope) {
        case Scope::WindowsDirectory:
            start = std::string(windowsDir) + "\\";
            break;
        case Scope::WindowsDrive:
            // Takes the first three characters; for example, "C:\windows" gives "C:\".
            start = std::string(windowsDir.substr(0, 3));
            break;
        case Scope::AllDrives:
            start = driveRoot(drive.text);
            break;
        }
        if (auto host = hostPathOf(start))
            starts.push_back({{std::move(*host), start}, drive.text});
        // Other scopes use only the first fixed drive, even when its start had no host path.
        if (scope != Scope::AllDrives)
            break;
    }
    return starts;
}

} // namespace kestrova::snapshot
