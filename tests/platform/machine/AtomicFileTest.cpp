#include "platform/machine/AtomicFile.h"

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestrova::platform;
using namespace kestrova::testing;
namespace fs = std::filesystem;

namespace {

mode_t permissionsOf(const fs::path& file)
{
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mode & 07777;
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(AtomicFile, NewFilesFollowTheUmaskAndOldOnesKeepTheirPermissions)
{
    TempFolder scratch;
    const mode_t umask = ::umask(022);
    const Status created = writeFileAtomically(scratch.path() / "new.txt", "new");
    ::umask(umask);
    ASSERT_TRUE(created.ok()) << created.error().describe();
    EXPECT_EQ(permissionsOf(scratch.path() / "new.txt"), 0644u);

    const auto old = scratch.file("old.txt", "old");
    fs::permissions(old, fs::perms(0604));
    ASSERT_TRUE(writeFileAtomically(old, std::string(100'000, 'z')).ok());
    EXPECT_EQ(permissionsOf(old), 0604u);
    EXPECT_EQ(scratch.read("old.txt"), std::string(100'000, 'z'));
}

TEST(AtomicFile, WrittenInPiecesItReplacesTheTargetOnlyOnCommit)
{
    TempFolder folder;
    const fs::path target = folder.file("report.txt", "old");
    {
        auto dropped = AtomicFile::create(target);
        ASSERT_TRUE(dropped);
        ASSERT_TRUE(dropped->write("never seen"));
    }
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"report.txt"});

    auto file = AtomicFile::create(target);
    ASSERT_TRUE(file);
    const std::string big(200'000, 'b');
    ASSERT_TRUE(file->write("new "));
    ASSERT_TRUE(file->write(big));
    ASSERT_TRUE(file->write(" end"));
    EXPECT_EQ(readFile(target), "old");
    ASSERT_TRUE(file->commit());
    EXPECT_EQ(readFile(target), "new " + big + " end");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"report.txt"});
}

TEST(AtomicFile, AFailedSaveNamesTheFileAndLeavesNothingBehind)
{
    TempFolder scratch;
    // The rename fails only after the temporary file is written.
    const auto target = scratch.path() / "a folder";
    fs::create_directory(target);
    const Status failed = writeFileAtomically(target, "x");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().file, target.string());
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"a folder"});

    const Status noFolder = writeFileAtomically(scratch.path() / "missing folder" / "x.txt", "x");
    ASSERT_FALSE(noFolder.ok());
    EXPECT_EQ(noFolder.error().file, (scratch.path() / "missing folder" / "x.txt").string());
}

// A disk that fills up half way through: the old file stays whole and the temporary file goes.
TEST(AtomicFile, AWriteThatFailsHalfWayLeavesTheOldFileWhole)
{
    TempFolder scratch;
    const auto target = scratch.file("user.reg", "the old content");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(scratch.path().c_str(), kUnprivilegedId, kUnprivilegedId), 0);
        ASSERT_EQ(::chown(target.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    }
    EXPECT_TRUE(passesInChildProcess([&] {
        limitFileSizes(64 * 1024);
        const Status failed = writeFileAtomically(target, std::string(1'000'000, 'n'));
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.error().file, target.string());
        EXPECT_NE(failed.error().message.find("cannot write"), std::string::npos) << failed.error().message;
    }));
    EXPECT_EQ(readFile(target), "the old content");
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"user.reg"});
}

TEST(AtomicFile, ANewFileNeverTakesANameThatIsTaken)
{
    TempFolder folder;
    auto file = AtomicFile::create(folder / "saved.txt");
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write("mine"));
    folder.file("saved.txt", "theirs");
    EXPECT_FALSE(file->commit(AtomicFile::Target::MustBeNew));
    EXPECT_EQ(readFile(folder / "saved.txt"), "theirs");

    // A link of that name is taken too, even one that leads nowhere: nothing is written where it leads.
    fs::create_symlink(folder / "elsewhere.txt", folder / "link.txt");
    auto linked = AtomicFile::create(folder / "link.txt");
    ASSERT_TRUE(linked);
    EXPECT_FALSE(linked->commit(AtomicFile::Target::MustBeNew));
    EXPECT_FALSE(fs::exists(folder / "elsewhere.txt"));
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"link.txt", "saved.txt"}));
}

TEST(AtomicFile, ACopyIsWholeOrNothing)
{
    TempFolder folder;
    std::string large;
    for (int i = 0; i < 50'000; ++i)
        large += std::to_string(i) + "\n";
    const auto source = folder.file("source.bin", large);
    ASSERT_TRUE(copyFileAtomically(source, folder / "copy.bin"));
    EXPECT_EQ(folder.read("copy.bin"), large);

    const Status missing = copyFileAtomically(folder / "missing.bin", folder / "copy.bin");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().file, (folder / "missing.bin").string());
    EXPECT_EQ(folder.read("copy.bin"), large);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"copy.bin", "source.bin"}));
}

TEST(AtomicFile, AFileOfAnotherOwnerStaysTheirs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can save a file that belongs to another user";
    TempFolder scratch;
    const auto theirs = scratch.file("user.reg", "old");
    ASSERT_EQ(::chown(theirs.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    ASSERT_TRUE(writeFileAtomically(theirs, "new").ok());
    struct stat info {};
    ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kUnprivilegedId);
    EXPECT_EQ(info.st_gid, kUnprivilegedId);
    EXPECT_EQ(scratch.read("user.reg"), "new");
}
