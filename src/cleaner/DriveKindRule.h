// The drive-kind rule: whether a path lies on a local hard disk, where a file that is not found
// is really gone, rather than on a drive that is only out of reach.
#pragma once

#include "system/DriveInfo.h"

#include <string_view>

namespace kestrova::cleaner {

// Classifies the drive of the path's first character with GetDriveKind; only "Local Drive"
// counts. A network path ("\\server\share") is never local.
bool liesOnLocalDrive(std::string_view path, system::DriveInfo& drives);

} // namespace kestrova::cleaner
