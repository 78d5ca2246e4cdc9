/*
 * Classifies the host file system under a folder as a drive type. statfs's type number settles
 * network, optical and RAM file systems. For FUSE, the mount's subtype, found in
 * /proc/self/mountinfo by device number, decides whether the drive is remote. Anything left
 * undecided is a disk, fixed or removable according to the sysfs removable flag of its disk.
 */
#include "platform/machine/HostFileSystem.h"

#include "platform/machine/DriveTypes.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <linux/magic.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace kestrova::platform {

namespace {

// Not every kernel header names these.
constexpr std::uint64_t lustreMagic = 0x0BD00BD0;
constexpr std::uint64_t gpfsMagic = 0x47504653;

// FUSE carries both local file systems (ntfs-3g, exfat) and network ones; the mount's subtype
// tells them apart.
bool isNetworkFuseType(std::string_view mountType)
{
    // Only exact, case-sensitive matches count; any other FUSE subtype is left undecided.
    static const std::array<std::string_view, 10> networkTypes{
        "fuse.sshfs",   "fuse.rclone",    "fuse.s3fs",       "fuse.gcsfuse",   "fuse.curlftpfs",
        "fuse.smbnetfs", "fuse.davfs",    "fuse.glusterfs",  "fuse.ceph-fuse", "fuse.gvfsd-fuse",
    };
    return std::find(networkTypes.begin(), networkTypes.end(), mountType) != networkTypes.end();
}

std::string readWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty text.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

std::optional<std::uint32_t> driveTypeFromFileSystem(std::uint64_t magic, std::string_view mountType)
{
    switch (magic) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case V9FS_MAGIC:
    case AFS_SUPER_MAGIC:
    case AFS_FS_MAGIC:
    case CODA_SUPER_MAGIC:
    case CEPH_SUPER_MAGIC:
    case NCP_SUPER_MAGIC:
    case lustreMagic:
    case gpfsMagic:
        return DRIVE_REMOTE;
    case ISOFS_SUPER_MAGIC:
    case UDF_SUPER_MAGIC:
        return DRIVE_CDROM;
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
        return DRIVE_RAMDISK;
    // A FUSE mount without a known network subtype falls through to the device test, as a disk
    // file system does.
    case FUSE_SUPER_MAGIC:
        if (isNetworkFuseType(mountType))
            return DRIVE_REMOTE;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::string mountTypeOfDevice(std::string_view mountInfo, dev_t device)
{
    // The third field of mountinfo writes the device as major:minor, such as 8:1, so the same form
    // is built here to compare.
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::istringstream lines{std::string(mountInfo)};
    std::string line;
    while (std::getline(lines, line)) {
        // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue"
        std::istringstream fields(line);
        std::string mountId, parentId, deviceNumbers;
        if (!(fields >> mountId >> parentId >> deviceNumbers) || deviceNumbers != wanted)
            continue;
        // The type is read after the " - " separator because the optional fields before it vary in
        // number; in the example line this gives "ext3".
        const auto separator = line.find(" - ");
        if (separator == std::string::npos)
            continue;
        std::istringstream tail(line.substr(separator + 3));
        std::string type;
        tail >> type;
        return type;
    }
    return {};
}

bool isRemovableBlockDevice(dev_t device, const std::filesystem::path& sysRoot)
{
    const auto link = sysRoot / "dev" / "block" / (std::to_string(major(device)) + ":" + std::to_string(minor(device)));
    std::error_code error;
    // canonical follows the sysfs link to the device's own folder; a device with no entry there
    // counts as not removable.
    std::filesystem::path disk = std::filesystem::canonical(link, error);
    if (error)
        return false;
    // A partition's folder holds a partition file and lies inside its disk's folder, which carries
    // the removable flag.
    if (std::filesystem::exists(disk / "partition", error))
        disk = disk.parent_path();
    const std::string removable = readWholeFile(disk / "removable");
    // Only a text that starts with 1 counts, so an empty read means not removable.
    return removable.starts_with('1');
}

std::uint32_t hostDriveType(const std::filesystem::path& folder)
{
    struct statfs fileSystem {};
    struct stat info {};
    // stat supplies the device number that mountinfo and sysfs are searched by; if either call
    // fails, the result is DRIVE_UNKNOWN.
    if (::statfs(folder.c_str(), &fileSystem) != 0 || ::stat(folder.c_str(), &info) != 0)
        return DRIVE_UNKNOWN;
    // Magic numbers are 32 bits; f_type is a signed long that may carry them sign-extended.
    const auto magic = static_cast<std::uint64_t>(static_cast<std::uint32_t>(fileSystem.f_type));
    const std::string mountType =
        magic == FUSE_SUPER_MAGIC ? mountTypeOfDevice(readWholeFile("/proc/self/mountinfo"), info.st_dev) : "";
    if (const auto decided = driveTypeFromFileSystem(magic, mountType))
        return *decided;
    return isRemovableBlockDevice(info.st_dev) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

} // namespace kestrova::platform
