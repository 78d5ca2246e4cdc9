// The machine's drive list, as the snapshot window's hidden drive list shows it: one entry per
// drive letter of the machine, "c:", "d:", ... in letter order.
#pragma once

#include "platform/machine/PathResolver.h"
#include "snapshot/DrivePlan.h"
#include "system/DriveInfo.h"

#include <string>
#include <vector>

namespace kestrova::snapshot {

// Every letter of dosdevices that leads to a folder; a dangling link is no drive.
std::vector<std::string> machineDriveList(const platform::PathResolver& paths);

// The entries with whether each is a fixed drive (a local hard drive).
std::vector<DriveEntry> classifyDrives(const std::vector<std::string>& driveList, system::DriveInfo& drives);

} // namespace kestrova::snapshot
