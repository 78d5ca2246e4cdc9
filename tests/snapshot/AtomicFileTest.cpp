/*
 * Checks AtomicFile, where writes collect apart from the target and reach it only when commit
 * succeeds. Dropping the object without a commit leaves the target unchanged. A commit keeps the
 * target's permissions and leaves no extra file in the folder. MustBeNew refuses to replace a file
 * that appeared after create.
 */
#include "snapshot/AtomicFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

using namespace kestrova::snapshot;
using namespace kestrova::snapshot::testing;
namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesTheTargetOnlyOnCommitAndKeepsItsPermissions)
{
    TempFolder folder;
    const fs::path target = folder.file("report.txt", "old");
    // These 0640 permissions must carry over to the committed content.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        auto dropped = AtomicFile::create(target);
        ASSERT_TRUE(dropped);
        ASSERT_TRUE(dropped->write("never seen"));
    }
    EXPECT_EQ(readFile(target), "old");

    auto file = AtomicFile::create(target);
    ASSERT_TRUE(file);
    // A large write after a small one; the target must end up holding both in order.
    const std::string big(200000, 'b');
    ASSERT_TRUE(file->write("new "));
    ASSERT_TRUE(file->write(big));
    ASSERT_TRUE(file->commit());
    EXPECT_EQ(readFile(target), "new " + big);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only one entry is left, so no temporary file remains beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);
}

TEST(AtomicFile, AFolderThatCannotTakeTheFileIsAnError)
{
    TempFolder folder;
    auto file = AtomicFile::create(folder / "missing/report.txt");
    ASSERT_FALSE(file);
    // The error names the target path the caller asked for.
    EXPECT_EQ(file.error().file, (folder / "missing/report.txt").string());
}

TEST(AtomicFile, ANewFileNeverReplacesOneMadeMeanwhile)
{
    TempFolder folder;
    auto file = AtomicFile::create(folder / "saved.txt");
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write("mine"));
    folder.file("saved.txt", "theirs");
    EXPECT_FALSE(file->commit(AtomicFile::Target::MustBeNew));
    EXPECT_EQ(readFile(folder / "saved.txt"), "theirs");
}
