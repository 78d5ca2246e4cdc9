/*
 * Tests the replace-by-rename writer. Data goes to a temporary file, is synced, and only a commit
 * renames it over the target, so a reader sees the whole old file or the whole new one. A dropped
 * file, a failed write, a failed rename or a failed copy leaves the target as it was and no
 * temporary file behind. An existing file keeps its mode and owner, and MustBeNew refuses any
 * taken name.
 */
#include "platform/machine/AtomicFile.h"

#include "support/ChildProcess.h"
#include "support/SyncLog.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kestrova::platform;
using namespace kestrova::testing;
namespace fs = std::filesystem;

namespace {

// Keeps the permission bits, including setuid, setgid and sticky, and drops the file-type bits.
mode_t permissionsOf(const fs::path& file)
{
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mode & 07777;
}

// Sorted, so lists compare equal whatever order the directory yields; a leftover temporary file
// shows up as an extra name.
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
    // With umask 022 a new file should get 0644, which is 0666 less the group and other write
    // bits; the old mask is put back before any assert can leave early.
    const mode_t umask = ::umask(022);
    const Status created = writeFileAtomically(scratch.path() / "new.txt", "new");
    ::umask(umask);
    ASSERT_TRUE(created.ok()) << created.error().describe();
    EXPECT_EQ(permissionsOf(scratch.path() / "new.txt"), 0644u);

    const auto old = scratch.file("old.txt", "old");
    // A 022 umask does not give 0604, so keeping it shows that the old mode survives rather than
    // being recomputed from the umask.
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
        // This file is destroyed at the end of the block without a commit: the target must keep
        // "old", and no temporary name may remain.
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

// A large file is sent to the disk stretch by stretch while it is written: pieces of every size
// still make the file, in order, and it takes the name only on commit.
TEST(AtomicFile, ALargeFileSentToTheDiskAsItIsWrittenIsWhole)
{
    TempFolder folder;
    const fs::path target = folder.file("system.reg", "old");
    auto file = AtomicFile::create(target);
    ASSERT_TRUE(file);
    std::string expected;
    // Pieces alternate 3,000,001 and 700 bytes until 22,020,096 bytes are reached. Seven pairs
    // make 21,004,907, so a fifteenth piece ends the loop at 24,004,908. The cycling letters would
    // show a piece out of order.
    for (int piece = 0; expected.size() < (21u << 20); ++piece) {
        const std::string text(piece % 2 == 0 ? 3'000'001 : 700, static_cast<char>('a' + piece % 26));
        ASSERT_TRUE(file->write(text));
        expected += text;
    }
    EXPECT_EQ(readFile(target), "old");
    ASSERT_TRUE(file->commit());
    // EXPECT_TRUE keeps a failure from printing both 24 MB strings.
    EXPECT_TRUE(readFile(target) == expected) << "the file differs from what was written";
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"system.reg"});
}

TEST(AtomicFile, AFailedSaveNamesTheFileAndLeavesNothingBehind)
{
    TempFolder scratch;
    // The rename fails only after the temporary file is written.
    const auto target = scratch.path() / "a folder";
    // rename(2) cannot put a file over a directory, so the write succeeds but the rename fails;
    // the error must name the target, and the temporary file must be gone.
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
        // A 64 KiB file size limit stops the 1,000,000-byte write part way; the failure must name
        // the target and say it cannot write.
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
    // Another writer takes the name between create and commit; MustBeNew then refuses, and their
    // content stays.
    folder.file("saved.txt", "theirs");
    EXPECT_FALSE(file->commit(AtomicFile::Target::MustBeNew));
    EXPECT_EQ(readFile(folder / "saved.txt"), "theirs");

    // A link of that name is taken too, even one that leads nowhere: nothing is written where it leads.
    fs::create_symlink(folder / "elsewhere.txt", folder / "link.txt");
    auto linked = AtomicFile::create(folder / "link.txt");
    ASSERT_TRUE(linked);
    // The dangling link makes the name taken; the commit must not follow it, so elsewhere.txt is
    // never made.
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

    // Copying a missing source fails and names the source, and it leaves the earlier copy.bin as
    // it was with no temporary file.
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

TEST(AtomicFile, ItsDataIsOnTheDiskBeforeItTakesTheName)
{
    TempFolder folder;
    const fs::path target = folder.path() / "system.reg";
    SyncLog log;
    ASSERT_TRUE(writeFileAtomically(target, "WINE REGISTRY Version 2\n").ok());
    const auto& events = log.events();
    // The log records fsync and rename events in order, and find gives an index that is negative
    // when nothing matches.
    const int renamed = log.find("rename ", " -> " + target.string());
    ASSERT_GE(renamed, 0) << "the file was not renamed into place";
    // The renamed temporary file is the one synced before the rename.
    const std::string temporary = events[renamed].substr(7, events[renamed].find(" -> ") - 7);
    const int synced = log.find("fsync ", temporary);
    ASSERT_GE(synced, 0) << "the temporary file was never synced";
    EXPECT_LT(synced, renamed);
}

TEST(AtomicFile, ANameAsLongAsTheFileSystemAllowsCanBeSaved)
{
    TempFolder folder;
    // 255 bytes is the usual name limit of Linux file systems, so a temporary name longer than the
    // target's cannot fit, yet the save must still succeed and leave only the target.
    for (const std::size_t length : {224u, 240u, 255u}) {
        const fs::path target = folder.path() / std::string(length, 'n');
        const Status saved = writeFileAtomically(target, "data");
        EXPECT_TRUE(saved.ok()) << length << ": " << saved.error().describe();
        EXPECT_EQ(namesIn(folder.path()).size(), 1u) << length;
        fs::remove(target);
    }
}

// Temporary files left by a save that was cut short: those of processes that are gone go, those
// of a live process and every other file stay.
TEST(AtomicFile, StaleTemporaryFilesOfEndedWritersAreRemoved)
{
    // Flushing before fork keeps buffered output from being written by both processes.
    std::fflush(nullptr);
    // The child exits at once and is reaped, so its id names a process that has ended.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const std::string gone = std::to_string(ended);
    const std::string live = "1"; // the system's first process lives as long as the system

    TempFolder folder;
    // Stale names are ".kvtmp-" or a dotted file name plus ".tmp-", then the ended writer's id, a
    // dash and a suffix.
    const std::vector<std::string> stale = {".kvtmp-" + gone + "-00ab", ".system.reg.tmp-" + gone + "-12345",
                                            ".Add.reg.tmp-" + gone + "-9"};
    // Kept: files of the live id, names without the leading dot, names with no suffix or an empty
    // one, a non-numeric id, and no file name before ".tmp-".
    const std::vector<std::string> kept = {".kvtmp-" + live + "-00ab",  ".user.reg.tmp-" + live + "-1",
                                           "system.reg",                  "notes.tmp-" + gone + "-1",
                                           ".kvtmp-" + gone,              ".kvtmp-x-1",
                                           ".kvtmp-" + gone + "-",        ".tmp-" + gone + "-1"};
    for (const auto& name : stale)
        folder.file(name, "half a save");
    for (const auto& name : kept)
        folder.file(name, "keep");
    // A directory that matches the stale pattern must stay; only files are removed.
    fs::create_directory(folder.path() / (".kvtmp-" + gone + "-folder"));

    removeStaleTemporaryFiles(folder.path());

    std::vector<std::string> expected = kept;
    expected.push_back(".kvtmp-" + gone + "-folder");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder.path()), expected);
}
