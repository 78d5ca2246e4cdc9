// What every command that changes a machine holds to: the undo record reaches the disk before
// the change, one writer at a time, a refusal writes nothing, interrupted saves are cleared away,
// and the files made on a user's machine are the user's.
#include "RunWords.h"
#include "platform/machine/MachineLock.h"
#include "support/RegFileText.h"
#include "support/ChildProcess.h"
#include "support/FakeWineserver.h"
#include "support/FolderContents.h"
#include "support/SyncLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace kestrova;
namespace fs = std::filesystem;

namespace {

using cli::testing::Outcome;
using cli::testing::runWords;
using kestrova::testing::folderContents;

constexpr std::string_view UserRun = R"(HKCU\Run)";

class WritingCommandTest : public ::testing::Test {
  protected:
    WritingCommandTest() : folder(fs::temp_directory_path() / ("kestrova-writing-" + std::to_string(::getpid())))
    {
        fs::remove_all(folder);
        EXPECT_EQ(runWords({"sample-machine", folder.string()}).status, 0);
    }
    ~WritingCommandTest() override { fs::remove_all(folder); }

    Outcome kestrova(std::vector<std::string> words)
    {
        words.insert(words.begin(), {"--machine", folder.string()});
        return runWords(words);
    }

    fs::path undoFile() const { return folder / "drive_c/windows/system32/KvUndo.reg"; }
    fs::path userHive() const { return folder / "user.reg"; }

    static std::string text(const fs::path& file) { return kestrova::testing::readRegFileText(file); }

    static void expectOneLineRefusal(const Outcome& outcome, std::string_view said, const std::string& what)
    {
        EXPECT_EQ(outcome.status, 1) << what << ": " << outcome.out << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << what << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(said), std::string::npos) << what << ": " << outcome.err;
    }

    fs::path folder;
};

// A power cut between the two must never leave a change on the disk without its undo entry.
TEST_F(WritingCommandTest, TheUndoEntryIsOnTheDiskBeforeTheChangedHive)
{
    const std::vector<std::vector<std::string>> changes = {
        {"startup", "delete", std::string(UserRun), "SampleNotes"},
        {"startup", "set", std::string(UserRun), "GoneReminder", "C:\\new.exe"},
        {"startup", "set", std::string(UserRun), "BrandNew", "C:\\new.exe"},
    };
    for (const auto& words : changes) {
        kestrova::testing::SyncLog log;
        const Outcome changed = kestrova(words);
        ASSERT_EQ(changed.status, 0) << changed.err;
        const int undoSynced = log.find("fsync ", undoFile().string());
        const int hiveRenamed = log.find("rename ", " -> " + userHive().string());
        ASSERT_GE(hiveRenamed, 0) << words[1];
        ASSERT_GE(undoSynced, 0) << words[1] << ": the undo file was never synced";
        EXPECT_LT(undoSynced, hiveRenamed) << words[1];
    }
}

// A value that `startup set` creates is recorded as absent, so that the undo file removes it.
TEST_F(WritingCommandTest, UndoingTheSetOfANewValueRemovesIt)
{
    ASSERT_EQ(kestrova({"startup", "set", std::string(UserRun), "BrandNew", "C:\\new.exe"}).status, 0);
    EXPECT_NE(text(undoFile()).find("\"BrandNew\"=-\r\n"), std::string::npos) << text(undoFile());
    ASSERT_NE(kestrova({"startup", "list"}).out.find("BrandNew"), std::string::npos);

    const Outcome undone = kestrova({"undo"});
    ASSERT_EQ(undone.status, 0) << undone.err;
    const Outcome listed = kestrova({"startup", "list"});
    EXPECT_EQ(listed.out.find("BrandNew"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("SampleNotes"), std::string::npos) << listed.out;
}

// Every command that writes, while another run holds the machine, or while Wine runs on it:
// refused with one line, and not one byte of the machine changes (no program folder laid out).
TEST_F(WritingCommandTest, ARefusedCommandWritesNothing)
{
    const std::vector<std::vector<std::string>> writers = {
        {"clean"},
        {"startup", "delete", std::string(UserRun), "SampleNotes"},
        {"startup", "set", std::string(UserRun), "New", "x"},
        {"undo"},
        {"snapshot", "start"},
        {"snapshot", "finish"},
        {"snapshot", "cancel"},
        {"regedit", "/S", (folder / "user.reg").string()},
    };
    fs::remove_all(folder / "drive_c/Program Files/NT Kestrova");
    const auto before = folderContents(folder);
    {
        auto held = platform::MachineLock::acquire(folder);
        ASSERT_TRUE(held);
        for (const auto& words : writers) {
            expectOneLineRefusal(kestrova(words), "another run of the program", words[0]);
            EXPECT_EQ(folderContents(folder), before) << words[0];
        }
    }
    {
        kestrova::testing::FakeWineserver wine(kestrova::testing::wineserverLockFileOf(folder));
        for (const auto& words : writers) {
            expectOneLineRefusal(kestrova(words), "Wine is running", words[0]);
            EXPECT_EQ(folderContents(folder), before) << words[0];
        }
    }
    EXPECT_FALSE(fs::exists(folder / "drive_c/Program Files/NT Kestrova"));
    // Readers are not held up by the lock.
    auto held = platform::MachineLock::acquire(folder);
    EXPECT_EQ(kestrova({"startup", "list"}).status, 0);
    EXPECT_EQ(kestrova({"clean", "--dry-run"}).status, 0);
}

TEST_F(WritingCommandTest, ACompareWithoutABaselineWritesNothing)
{
    fs::remove_all(folder / "drive_c/Program Files/NT Kestrova");
    const auto before = folderContents(folder);
    const Outcome finished = kestrova({"snapshot", "finish"});
    expectOneLineRefusal(finished, "no snapshot baseline", "finish");
    EXPECT_EQ(folderContents(folder), before);
    EXPECT_FALSE(fs::exists(folder / "drive_c/Program Files/NT Kestrova"));
}

// The temporary files of saves that were cut short are removed by the next run that writes;
// a live writer's stay.
TEST_F(WritingCommandTest, TheNextWriterRemovesWhatInterruptedSavesLeft)
{
    std::fflush(nullptr);
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string gone = std::to_string(ended);
    const std::vector<fs::path> stale = {folder / (".system.reg.tmp-" + gone + "-77"),
                                         folder / (".kvtmp-" + gone + "-1f"),
                                         folder / "drive_c/windows" / (".Add.reg.tmp-" + gone + "-3"),
                                         folder / "drive_c/windows/system32" / (".KvUndo.reg.tmp-" + gone + "-5")};
    const fs::path live = folder / ".user.reg.tmp-1-9";
    for (const auto& file : stale)
        std::ofstream(file) << "half a save";
    std::ofstream(live) << "a save under way";

    ASSERT_EQ(kestrova({"startup", "list"}).status, 0);
    EXPECT_TRUE(fs::exists(stale[0])) << "a reader removed files";

    const Outcome changed = kestrova({"startup", "set", std::string(UserRun), "New", "x"});
    ASSERT_EQ(changed.status, 0) << changed.err;
    for (const auto& file : stale)
        EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(live));
}

// An undo or import file that is a pipe would block for ever, a device would fill the memory.
TEST_F(WritingCommandTest, AnUndoFileThatIsAPipeOrADeviceIsRefusedAtOnce)
{
    const fs::path pipe = folder / "pipe.reg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& file : {pipe.string(), std::string("/dev/zero"), std::string("/dev/urandom")}) {
        expectOneLineRefusal(kestrova({"undo", file}), "only files are read", file);
        expectOneLineRefusal(kestrova({"regedit", "/S", file}), "only files are read", file);
    }
}

// A user who does not own the machine folder is refused, as Wine refuses; root works on it as
// its owner, so that what it makes there is the owner's and the owner can go on with it.
TEST_F(WritingCommandTest, OnlyTheOwnerWorksOnAMachineAndRootWorksAsTheOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to have two users";
    fs::permissions(folder, fs::perms::all);
    EXPECT_TRUE(kestrova::testing::passesInChildProcess([&] {
        expectOneLineRefusal(kestrova({"startup", "list"}), "belongs to another user", "list");
    }));

    kestrova::testing::giveToUnprivilegedUser(folder);
    std::fflush(nullptr);
    const pid_t asRoot = ::fork();
    if (asRoot == 0) {
        const Outcome changed = kestrova({"startup", "set", std::string(UserRun), "New", "x"});
        ::_exit(changed.status);
    }
    int status = 0;
    ::waitpid(asRoot, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat file {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &file), 0);
        EXPECT_EQ(file.st_uid, kestrova::testing::kUnprivilegedId) << entry.path();
        EXPECT_EQ(file.st_gid, kestrova::testing::kUnprivilegedId) << entry.path();
    }
    EXPECT_TRUE(kestrova::testing::passesInChildProcess([&] {
        const Outcome removed = kestrova({"startup", "delete", std::string(UserRun), "New"});
        EXPECT_EQ(removed.status, 0) << removed.err;
    }));
}

} // namespace
