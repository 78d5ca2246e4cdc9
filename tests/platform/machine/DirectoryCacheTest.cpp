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

// A stamp of the kernel's fine clock, `seconds` from now (ahead for a positive number).
timespec fineStampFromNow(int seconds)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return {now.tv_sec + seconds, 123'456'789};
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
    // Stamped a moment ahead: the change's tick is not over whatever the test's pace.
    setModificationTime(scratch.path(), fineStampFromNow(1));
    DirectoryCache cache;
    ASSERT_EQ(cache.findFolded(scratch.path(), "A"), "a");
    renameUnseen(scratch.path(), "a", "b");
    EXPECT_EQ(cache.findFolded(scratch.path(), "B"), "b");
}

// A stamp with a fraction of a second comes from the kernel's clock, whose ticks are a few
// milliseconds: a second later no change can share its tick. A stamp in whole seconds may come
// from a clock of 2 s.
TEST(DirectoryCache, TrustsAListingOnceTheTickOfTheFoldersClockIsOver)
{
    const struct {
        timespec stamp;
        bool kept;
    } cases[] = {
        {fineStampFromNow(-1), true},
        {{fineStampFromNow(-1).tv_sec, 0}, false},
        {{fineStampFromNow(-3).tv_sec, 0}, true},
    };
    for (const auto& c : cases) {
        TempFolder scratch;
        scratch.file("a");
        setModificationTime(scratch.path(), c.stamp);
        DirectoryCache cache;
        ASSERT_EQ(cache.findFolded(scratch.path(), "A"), "a");
        renameUnseen(scratch.path(), "a", "b");
        EXPECT_EQ(cache.findFolded(scratch.path(), "A").has_value(), c.kept) << c.stamp.tv_sec << "." << c.stamp.tv_nsec;
    }
}

// The program's own creates, replacements and removals are taken into the listing: the folder is
// not read again (a change the stamp cannot show stays unseen) until the tick of the folder's
// clock in which the change fell is surely over.
TEST(DirectoryCache, TakesTheProgramsOwnChangesIntoTheListing)
{
    TempFolder scratch;
    scratch.file("a");
    scratch.file("x");
    scratch.file("Kept.txt");
    setModificationTime(scratch.path(), {1'000'000'000, 0});
    DirectoryCache cache;
    ASSERT_EQ(cache.findFolded(scratch.path(), "A"), "a");

    const bool current = cache.startOwnChange(scratch.path());
    EXPECT_TRUE(current);
    scratch.file("New.txt");
    std::filesystem::remove(scratch.path() / "a");
    std::filesystem::create_directory(scratch.path() / "Folder");
    // Stamped a moment ahead: the change's tick is not over whatever the test's pace.
    setModificationTime(scratch.path(), fineStampFromNow(1));
    cache.finishOwnChange(scratch.path(), current, {"New.txt", "a", "Folder", "Kept.txt"});
    renameUnseen(scratch.path(), "x", "y");

    EXPECT_EQ(cache.findFolded(scratch.path(), "new.TXT"), "New.txt");
    EXPECT_TRUE(cache.lookUpFolded(scratch.path(), "NEW.txt").isRegularFile);
    EXPECT_EQ(cache.findFolded(scratch.path(), "folder"), "Folder");
    EXPECT_FALSE(cache.lookUpFolded(scratch.path(), "folder").isRegularFile);
    EXPECT_FALSE(cache.findFolded(scratch.path(), "A").has_value());
    EXPECT_EQ(cache.findFolded(scratch.path(), "kept.txt"), "Kept.txt");
    EXPECT_EQ(cache.findFolded(scratch.path(), "X"), "x") << "the folder was not read again";

    // Once the change's tick is over, the folder is read once more.
    const bool again = cache.startOwnChange(scratch.path());
    scratch.file("Later");
    setModificationTime(scratch.path(), {1'000'000'010, 0});
    cache.finishOwnChange(scratch.path(), again, {"Later"});
    EXPECT_EQ(cache.findFolded(scratch.path(), "Y"), "y");
    EXPECT_EQ(cache.findFolded(scratch.path(), "later"), "Later");
}

// Another writer's change before the program's own one: the listing no longer describes the
// folder, so it is not patched but read again.
TEST(DirectoryCache, DropsAListingThatAnotherWriterChangedBeforeTheOwnChange)
{
    TempFolder scratch;
    scratch.file("a");
    setModificationTime(scratch.path(), {1'000'000'000, 0});
    DirectoryCache cache;
    ASSERT_EQ(cache.findFolded(scratch.path(), "A"), "a");
    scratch.file("Other");
    const bool current = cache.startOwnChange(scratch.path());
    EXPECT_FALSE(current);
    scratch.file("mine");
    cache.finishOwnChange(scratch.path(), current, {"mine"});
    EXPECT_EQ(cache.findFolded(scratch.path(), "other"), "Other");
    EXPECT_EQ(cache.findFolded(scratch.path(), "Mine"), "mine");
}
