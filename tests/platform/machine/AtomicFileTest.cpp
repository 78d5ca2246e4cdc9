#include "platform/machine/AtomicFile.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestrova::platform;
using kestrova::testing::ScratchFolder;

namespace {

mode_t permissionsOf(const std::filesystem::path& file)
{
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(AtomicFile, NewFilesFollowTheUmaskAndOldOnesKeepTheirPermissions)
{
    ScratchFolder scratch;
    const mode_t umask = ::umask(022);
    const Status created = writeFileAtomically(scratch.path() / "new.txt", "new");
    ::umask(umask);
    ASSERT_TRUE(created.ok()) << created.error().describe();
    EXPECT_EQ(permissionsOf(scratch.path() / "new.txt"), 0644u);

    const auto old = scratch.write("old.txt", "old");
    std::filesystem::permissions(old, std::filesystem::perms(0604));
    ASSERT_TRUE(writeFileAtomically(old, std::string(100'000, 'z')).ok());
    EXPECT_EQ(permissionsOf(old), 0604u);
    EXPECT_EQ(scratch.read("old.txt"), std::string(100'000, 'z'));
}

TEST(AtomicFile, AFailedSaveNamesTheFileAndLeavesNothingBehind)
{
    ScratchFolder scratch;
    // The rename fails only after the temporary file is written.
    const auto target = scratch.path() / "a folder";
    std::filesystem::create_directory(target);
    const Status failed = writeFileAtomically(target, "x");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().file, target.string());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1);

    EXPECT_FALSE(writeFileAtomically(scratch.path() / "missing folder" / "x.txt", "x").ok());
}

TEST(AtomicFile, AFileOfAnotherOwnerStaysTheirs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can save a file that belongs to another user";
    ScratchFolder scratch;
    const auto theirs = scratch.write("user.reg", "old");
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(writeFileAtomically(theirs, "new").ok());
    struct stat info {};
    ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(scratch.read("user.reg"), "new");
}
