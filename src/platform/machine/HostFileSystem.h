// What the host says about the file system and device under a folder, in the platform's drive
// type numbers (see DriveTypes.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kestrova::platform {

// The drive type that a file system's kind alone decides (statfs f_type; for FUSE file systems
// also the mount's type from mountinfo, such as "fuse.sshfs"): network file systems are remote,
// iso9660 and udf CD-ROMs, tmpfs and ramfs RAM disks. No value for a disk file system, which is
// fixed or removable depending on its device.
std::optional<std::uint32_t> driveTypeFromFileSystem(std::uint64_t magic, std::string_view mountType);

// The file system type of the mount whose device is `device`, from the text of
// /proc/self/mountinfo; "" when no line names that device.
std::string mountTypeOfDevice(std::string_view mountInfo, dev_t device);

// Whether the block device holding a file system is a removable disk: its partition's disk has
// "removable" set in sysfs (/sys/dev/block/M:m, or the disk above a partition).
bool isRemovableBlockDevice(dev_t device, const std::filesystem::path& sysRoot = "/sys");

// The drive type of the host folder `folder` from its file system and device: 2, 3, 4, 5 or 6;
// 0 when the folder cannot be examined.
std::uint32_t hostDriveType(const std::filesystem::path& folder);

} // namespace kestrova::platform
