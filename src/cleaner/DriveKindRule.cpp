#include "cleaner/DriveKindRule.h"

namespace kestrova::cleaner {

bool liesOnLocalDrive(std::string_view path, system::DriveInfo& drives)
{
    if (path.empty() || path.starts_with("\\\\"))
        return false;
    // GetDriveKind leaves the last kind in place for a type it does not know; a kind left over
    // from an earlier path must not make this one local.
    drives.driveKind.clear();
    drives.GetDriveKind(path.substr(0, 1));
    return drives.driveKind == "Local Drive";
}

} // namespace kestrova::cleaner
