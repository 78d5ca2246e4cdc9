/*
 * Checks DirectoryWalk, which goes through a host folder tree and names each file it finds as a
 * Windows path below the start's Windows path. A WalkRecorder fills both roles the walk takes: it
 * collects files and yields, and it can stop the walk or throw from a yield. Within a folder,
 * files come before subfolders, both in case-insensitive name order, and each subfolder is
 * finished before the next. Linked folders, special files and unreadable folders are passed over.
 */
#include "snapshot/DirectoryWalk.h"

#include "WalkRecorder.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>

using namespace kestrova::snapshot;
using namespace kestrova::snapshot::testing;
using namespace kestrova::testing;
namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

class DirectoryWalkTest : public ::testing::Test {
  protected:
    // Walks the temporary tree, or start when given, and returns every name recorded so far,
    // because the recorder is not cleared between calls.
    Names walk(std::string windowsPath, fs::path start = {})
    {
        DirectoryWalk walk(m_recorder, m_recorder, m_counters);
        EXPECT_TRUE(walk.walk({start.empty() ? m_tree.path() : start, std::move(windowsPath)}));
        return m_recorder.names();
    }

    TempFolder m_tree;
    WalkRecorder m_recorder;
    WalkCounters m_counters;
};

TEST_F(DirectoryWalkTest, GoesDepthFirstWithEachFoldersFilesBeforeItsSubfolders)
{
    for (const char* file : {"b.txt", "A.txt", ".hidden", "README", "Readme", "c/z.txt", "B/y.txt", "B/sub/x.txt",
                             "a/e/w.txt", "B/sub/deeper/v.txt"})
        m_tree.file(file);
    // An empty folder adds nothing.
    m_tree.folder("a/empty");

    // .hidden, A.txt and b.txt sort without regard to case, with README before Readme; then
    // folders a, B and c in the same way; inside B, y.txt comes before sub, and sub's file before
    // deeper.
    const Names expected = {
        "C:\\.hidden",  "C:\\A.txt",         "C:\\b.txt",
        "C:\\README",   "C:\\Readme",        "C:\\a\\e\\w.txt",
        "C:\\B\\y.txt", "C:\\B\\sub\\x.txt", "C:\\B\\sub\\deeper\\v.txt",
        "C:\\c\\z.txt",
    };
    EXPECT_EQ(walk("C:\\"), expected);
    EXPECT_EQ(m_counters.AllFiles, expected.size());
    EXPECT_EQ(m_counters.FileCount, expected.size());
    EXPECT_EQ(m_counters.TotalFiles, expected.size());
    // Depth is back to 0 once the walk returns.
    EXPECT_EQ(m_counters.Depth, 0);
}

TEST_F(DirectoryWalkTest, NamesFilesBelowTheStartFoldersWindowsPath)
{
    m_tree.file("system32/x.dll");
    EXPECT_EQ(walk("C:\\windows"), Names{"C:\\windows\\system32\\x.dll"});
    m_recorder.files.clear();
    // A trailing backslash on the start path gives no doubled separator.
    EXPECT_EQ(walk("C:\\windows\\"), Names{"C:\\windows\\system32\\x.dll"});
}

TEST_F(DirectoryWalkTest, ReadsEachFilesSizeAndTime)
{
    const std::time_t modified = localNoon(2024, 2, 29);
    m_tree.file("f.bin", std::string(1234, 'b'), modified);
    walk("C:");
    ASSERT_EQ(m_recorder.files.size(), 1u);
    EXPECT_TRUE(m_recorder.files[0].readable);
    EXPECT_EQ(m_recorder.files[0].size, 1234);
    // Size and time are the file's own: 1234 bytes and the time set above.
    EXPECT_EQ(m_recorder.files[0].modified, modified);
}

// drive_c links into the user's home folder: the walk must not go there. A link to a file, as a
// DLL installed by linking, is a file for Windows programs, with its target's date and size.
TEST_F(DirectoryWalkTest, EntersNoLinkedFoldersAndLogsLinkedFilesAsFiles)
{
    TempFolder elsewhere;
    elsewhere.file("home-file.txt", "12345", localNoon(2025, 5, 5));
    elsewhere.file("Documents/private.txt");
    m_tree.file("real.txt");
    fs::create_directory_symlink(elsewhere / "Documents", m_tree / "Documents");
    fs::create_symlink(elsewhere / "home-file.txt", m_tree / "linked.txt");
    fs::create_symlink(elsewhere / "gone.txt", m_tree / "dangling.txt");
    // A link back to the tree itself would loop if it were followed.
    fs::create_symlink(m_tree.path(), m_tree / "loop");
    fs::create_symlink("/dev/null", m_tree / "device");
    // A named pipe, which is not a regular file.
    ASSERT_EQ(mkfifo((m_tree / "pipe").c_str(), 0600), 0);

    // Only the regular file and the link to a file are named; the dangling link, the loop, the
    // device link, the pipe and the linked folder are not.
    EXPECT_EQ(walk("C:"), (Names{"C:\\linked.txt", "C:\\real.txt"}));
    // Size 5 and the time come from the link's target.
    EXPECT_EQ(m_recorder.files[0].size, 5);
    EXPECT_EQ(m_recorder.files[0].modified, localNoon(2025, 5, 5));
}

TEST_F(DirectoryWalkTest, DoesNotEnterKernelFileSystems)
{
    if (!fs::exists("/proc/self"))
        GTEST_SKIP() << "no /proc here";
    // Z:\proc is only the name given to results; nothing under /proc is reported.
    EXPECT_EQ(walk("Z:\\proc", "/proc"), Names{});
}

// A folder that cannot be listed gives no files and no subfolders; the walk goes on after it.
// Root reads every folder, so as root the walk runs in a child process as an ordinary user.
TEST_F(DirectoryWalkTest, PassesOverFoldersItCannotRead)
{
    m_tree.file("a/before.txt");
    m_tree.file("b/secret.txt");
    m_tree.file("b/inner/secret2.txt");
    m_tree.file("c/after.txt");
    // With no permissions, an ordinary user cannot list b.
    fs::permissions(m_tree / "b", fs::perms::none);
    EXPECT_TRUE(passesInChildProcess([&] {
        EXPECT_EQ(walk("C:"), (Names{"C:\\a\\before.txt", "C:\\c\\after.txt"}));
    }));
}

TEST_F(DirectoryWalkTest, AnEmptyStartFolderOrAMissingOneGivesNothing)
{
    EXPECT_EQ(walk("C:"), Names{});
    // The helper also checks that walk returns true for a missing start.
    EXPECT_EQ(walk("C:", m_tree / "missing"), Names{});
    EXPECT_EQ(m_counters.AllFiles, 0u);
}

TEST_F(DirectoryWalkTest, StopsWhenTheSinkSaysSo)
{
    for (const char* file : {"1", "2", "3", "sub/4"})
        m_tree.file(file);
    // The recorder refuses the third file, so the walk returns false and sub/4 is never reached.
    m_recorder.stopAfter = 2;
    DirectoryWalk walk(m_recorder, m_recorder, m_counters);
    EXPECT_FALSE(walk.walk({m_tree.path(), "C:"}));
    EXPECT_EQ(m_recorder.names(), (Names{"C:\\1", "C:\\2"}));
}

std::size_t openDescriptors()
{
    // Counts this process's open descriptors; the iterator's own descriptor is counted the same
    // way in both readings.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

TEST_F(DirectoryWalkTest, YieldsShowTheCurrentFileAndMayEndTheWalk)
{
    for (int folder = 0; folder < 10; ++folder) {
        for (int file = 0; file < 30; ++file)
            m_tree.file("d" + std::to_string(folder) + "/deep/f" + std::to_string(file));
    }
    walk("C:");
    // 300 files in 10 folders give more than three yields, and each yield carries the file being
    // walked.
    EXPECT_GT(m_recorder.yields, 3u);
    EXPECT_EQ(m_recorder.lastYieldFile.rfind("C:\\d", 0), 0u) << m_recorder.lastYieldFile;

    // A yield that ends the program unwinds the walk without leaving folders open.
    const std::size_t before = openDescriptors();
    WalkRecorder ending;
    // Throws on the third yield, partway through the nested folders.
    ending.throwAtYield = 3;
    DirectoryWalk walk(ending, ending, m_counters);
    EXPECT_THROW(walk.walk({m_tree.path(), "C:"}), std::runtime_error);
    // The count is the same as before, so every folder opened on the way down was closed while
    // unwinding.
    EXPECT_EQ(openDescriptors(), before);
}

} // namespace
