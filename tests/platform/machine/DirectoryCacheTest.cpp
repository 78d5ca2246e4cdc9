#include "platform/machine/DirectoryCache.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

using namespace kestrova::platform;
using kestrova::testing::TempFolder;

namespace {

timespec modificationTime(const std::filesystem::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mtim;
}

void setModificationTime(const std::filesystem::path& path, timespec when)
{
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Renames an entry and gives the folder back its time stamp: a change the stamp cannot show.
void renameUnseen(const std::filesystem::path& folder, const char* from, const char* to)
{
    const timespec before = modificationTime(folder);
    std::filesystem::rename(folder / from, folder / to);
    setModificationTime(folder, before);
}

} // namespace

TEST(DirectoryCache, FindsTheStoredSpellingOfAName)
{
    TempFolder scratch;
    scratch.file("Program Files/x");
    scratch.file("readme.TXT");
    DirectoryCache cache;
    EXPECT_EQ(cache.findFolded(scratch.path(), "PROGRAM FILES"), "Program Files");
    EXPECT_EQ(cache.findFolded(scratch.path(), "ReadMe.txt"), "readme.TXT");
    EXPECT_FALSE(cache.findFolded(scratch.path(), "readme").has_value());
    EXPECT_FALSE(cache.findFolded(scratch.path() / "missing", "x").has_value());
    EXPECT_FALSE(cache.findFolded(scratch.path() / "readme.TXT", "x").has_value()) << "a file lists nothing";
}

TEST(DirectoryCache, KeepsAListingUntilTheFolderStampChanges)
{
    TempFolder scratch;
    scratch.file("a");
    setModificationTime(scratch.path(), {1'000'000'000, 0});
    DirectoryCache cache;
    ASSERT_EQ(cache.findFolded(scratch.path(), "A"), "a");

    renameUnseen(scratch.path(), "a", "b");
    EXPECT_EQ(cache.findFolded(scratch.path(), "A"), "a") << "the kept listing answers";

    setModificationTime(scratch.path(), {1'000'000'001, 0});
    EXPECT_EQ(cache.findFolded(scratch.path(), "B"), "b");
    EXPECT_FALSE(cache.findFolded(scratch.path(), "A").has_value());
}

TEST(DirectoryCache, DoesNotKeepAListingOfAFolderThatJustChanged)
{
    // The folder's stamp may not move again for a change within the same clock tick.
    TempFolder scratch;
    scratch.file("a");
    DirectoryCache cache;
    ASSERT_EQ(cache.findFolded(scratch.path(), "A"), "a");
    renameUnseen(scratch.path(), "a", "b");
    EXPECT_EQ(cache.findFolded(scratch.path(), "B"), "b");
}
