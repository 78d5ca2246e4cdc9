/*
 * Tells whether an open folder lies on one of a fixed set of kernel file systems, by reading the
 * file system's type number with fstatfs and searching a table of known types for it.
 */
#include "snapshot/PseudoFileSystem.h"

#include <algorithm>
#include <array>
#include <linux/magic.h>
#include <sys/vfs.h>

namespace kestrova::snapshot {

namespace {

// Kernel constants that <linux/magic.h> does not carry.
constexpr unsigned long kConfigFsMagic = 0x62656570;
constexpr unsigned long kFuseCtlMagic = 0x65735543;
constexpr unsigned long kMqueueMagic = 0x19800202;
constexpr unsigned long kRpcPipeFsMagic = 0x67596969;

constexpr std::array<unsigned long, 23> kPseudoTypes = {
    PROC_SUPER_MAGIC, SYSFS_MAGIC,      CGROUP_SUPER_MAGIC,    CGROUP2_SUPER_MAGIC, DEBUGFS_MAGIC,
    TRACEFS_MAGIC,    SECURITYFS_MAGIC, PSTOREFS_MAGIC,        BPF_FS_MAGIC,        kConfigFsMagic,
    kFuseCtlMagic,    kMqueueMagic,     HUGETLBFS_MAGIC,       AUTOFS_SUPER_MAGIC,  DEVPTS_SUPER_MAGIC,
    BINFMTFS_MAGIC,   NSFS_MAGIC,       SELINUX_MAGIC,         SMACK_MAGIC,         EFIVARFS_MAGIC,
    kRpcPipeFsMagic,  DEVMEM_MAGIC,     USBDEVICE_SUPER_MAGIC,
};

} // namespace

bool isPseudoFileSystem(int fd)
{
    struct statfs info {};
    // When the type cannot be read the folder is treated as ordinary and is walked.
    if (fstatfs(fd, &info) != 0)
        return false;
    // Only the low 32 bits are compared, so a type number that came back sign-extended in the
    // wider field still equals its constant.
    const auto type = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFUL;
    return std::find(kPseudoTypes.begin(), kPseudoTypes.end(), type) != kPseudoTypes.end();
}

} // namespace kestrova::snapshot
