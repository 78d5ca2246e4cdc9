/*
 * Tests how a drive's Windows type is chosen. A Wine setting decides for a drive that exists.
 * Roots that are not a plain drive letter, or that lead nowhere, give DRIVE_NO_ROOT_DIR. Without a
 * known setting, the host file system decides, from its magic number and mount type, from the
 * mount table, and from the removable flag in sysfs.
 */
#include "platform/machine/DriveTypes.h"
#include "platform/machine/HostFileSystem.h"

#include "MachineFixture.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace kestrova::platform;
using kestrova::testing::MachineFixture;
using kestrova::testing::TempFolder;

class DriveTypesTest : public MachineFixture {};

TEST_F(DriveTypesTest, WineSettingDecidesForAnExistingDrive)
{
    const PathResolver resolver(m_machine);
    struct Case {
        std::string_view setting;
        std::uint32_t type;
    };
    // Setting names are matched whatever their case, as "CDROM" shows.
    const Case cases[] = {{"hd", DRIVE_FIXED},         {"network", DRIVE_REMOTE}, {"CDROM", DRIVE_CDROM},
                          {"floppy", DRIVE_REMOVABLE}, {"ramdisk", DRIVE_RAMDISK}};
    for (const auto& c : cases)
        EXPECT_EQ(getDriveType(resolver, R"(C:\)", c.setting), c.type) << c.setting;
}

TEST_F(DriveTypesTest, MissingOrDanglingLettersAndOtherRootsHaveNoRoot)
{
    link('e', "../nowhere");
    const PathResolver resolver(m_machine);
    // Refused: a dangling letter and an absent one, root characters that are not letters, an empty
    // root, a path below the root, and a letter without a separator.
    for (const std::string_view root : {R"(E:\)", R"(F:\)", R"(\:\)", R"(%:\)", "", R"(C:\windows)", "C:x"})
        EXPECT_EQ(getDriveType(resolver, root, "hd"), DRIVE_NO_ROOT_DIR) << root;
}

TEST_F(DriveTypesTest, WithoutASettingTheHostFileSystemDecides)
{
    const PathResolver resolver(m_machine);
    const std::uint32_t expected = hostDriveType(driveC());
    // An empty or unknown setting falls back to the host's kind, and both "c:" and "C:/" are
    // accepted as roots.
    EXPECT_EQ(getDriveType(resolver, "c:", ""), expected);
    EXPECT_EQ(getDriveType(resolver, "C:/", "unknown name"), expected);
    // The scratch folder lies on a disk or in memory; whatever it is, it is a real kind.
    EXPECT_TRUE(expected == DRIVE_FIXED || expected == DRIVE_RAMDISK || expected == DRIVE_REMOVABLE ||
                expected == DRIVE_REMOTE)
        << expected;
}

TEST(HostFileSystem, KindsOfFileSystemGiveTheirDriveTypes)
{
    struct Case {
        std::uint64_t magic;
        std::string_view mountType;
        std::optional<std::uint32_t> type;
    };
    // nullopt means the file system kind gives no type; FUSE counts as remote only through its
    // mount type, as for sshfs.
    const Case cases[] = {
        {NFS_SUPER_MAGIC, "nfs4", DRIVE_REMOTE},
        {CIFS_SUPER_MAGIC, "cifs", DRIVE_REMOTE},
        {SMB2_SUPER_MAGIC, "smb3", DRIVE_REMOTE},
        {V9FS_MAGIC, "9p", DRIVE_REMOTE},
        {FUSE_SUPER_MAGIC, "fuse.sshfs", DRIVE_REMOTE},
        {FUSE_SUPER_MAGIC, "fuseblk", std::nullopt},
        {FUSE_SUPER_MAGIC, "fuse.ntfs-3g", std::nullopt},
        {ISOFS_SUPER_MAGIC, "iso9660", DRIVE_CDROM},
        {UDF_SUPER_MAGIC, "udf", DRIVE_CDROM},
        {TMPFS_MAGIC, "tmpfs", DRIVE_RAMDISK},
        {RAMFS_MAGIC, "ramfs", DRIVE_RAMDISK},
        {EXT4_SUPER_MAGIC, "ext4", std::nullopt},
        {BTRFS_SUPER_MAGIC, "btrfs", std::nullopt},
        {MSDOS_SUPER_MAGIC, "vfat", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(driveTypeFromFileSystem(c.magic, c.mountType), c.type) << c.mountType;
}

TEST(HostFileSystem, FindsTheMountTypeOfADevice)
{
    // In the mountinfo form, the third field is the device's major:minor and the file system type
    // follows " - ". So makedev(0, 48) matches "0:48" and gives "fuse.sshfs", and a device with no
    // line gives an empty string.
    const std::string mountInfo =
        "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
        "95 22 0:48 / /mnt/remote rw,nosuid,nodev shared:50 - fuse.sshfs me@host:/ rw,user_id=1000\n"
        "96 22 0:49 / /mnt/plain rw - fuse /dev/fuse rw\n";
    EXPECT_EQ(mountTypeOfDevice(mountInfo, makedev(0, 48)), "fuse.sshfs");
    EXPECT_EQ(mountTypeOfDevice(mountInfo, makedev(259, 2)), "ext4");
    EXPECT_EQ(mountTypeOfDevice(mountInfo, makedev(0, 4)), "");
}

TEST(HostFileSystem, ReadsRemovableFromTheDiskAboveAPartition)
{
    // A fake sysfs: dev/block/<major:minor> links lead to device folders. Partition sdb1 has no
    // removable file, so 8:17 must take the flag of its parent disk sdb, and 0:48 has no link.
    TempFolder sys;
    const auto devices = sys.path() / "devices" / "pci0" / "block";
    sys.file("devices/pci0/block/sdb/removable", "1\n");
    sys.file("devices/pci0/block/sdb/sdb1/partition", "1\n");
    sys.file("devices/pci0/block/sda/removable", "0\n");
    std::filesystem::create_directories(sys.path() / "dev" / "block");
    std::filesystem::create_directory_symlink("../../devices/pci0/block/sdb/sdb1", sys.path() / "dev/block/8:17");
    std::filesystem::create_directory_symlink("../../devices/pci0/block/sdb", sys.path() / "dev/block/8:16");
    std::filesystem::create_directory_symlink("../../devices/pci0/block/sda", sys.path() / "dev/block/8:0");

    EXPECT_TRUE(isRemovableBlockDevice(makedev(8, 17), sys.path()));
    EXPECT_TRUE(isRemovableBlockDevice(makedev(8, 16), sys.path()));
    EXPECT_FALSE(isRemovableBlockDevice(makedev(8, 0), sys.path()));
    EXPECT_FALSE(isRemovableBlockDevice(makedev(0, 48), sys.path())) << "no block device";
}
