/*
 * Checks the snapshot command-line front end, runSnapshotCommand, end to end against a simulated
 * machine. Each test drives start, finish and cancel runs with argument words and checks the exit
 * status, the text on the output and error streams, the texts handed to the UI, the files left in
 * the application folder and the settings stored in the user's hive. Before each run the world is
 * reopened, so a run sees the machine as the previous run left it, as a separate launch of the
 * program would. In these tests status 0 is success, 1 a refused or failed snapshot step, and 2
 * wrong usage.
 */
#include "snapshot/SnapshotCommand.h"

#include "SnapshotWorld.h"
#include "platform/TextEncoding.h"
#include "platform/regedit/RegImport.h"
#include "snapshot/FileLog.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "system/DateText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace kestrova;
using namespace kestrova::snapshot;
using namespace kestrova::snapshot::testing;
using namespace kestrova::testing;
namespace fs = std::filesystem;

namespace {

// What one run leaves: its exit status, the captured output and error streams, and the texts the
// world's UI holds once the run is over.
struct Outcome {
    int status;
    std::string out, err;
    std::vector<std::string> messages;
};

// Each test starts from five one-byte files under C:\windows, all dated at the same fixed noon.
// The totals the tests expect, such as Total "5" and "5 files seen", are this count.
class SnapshotCommandTest : public ::testing::Test {
  protected:
    SnapshotCommandTest()
    {
        for (const char* name : {"keep.txt", "grow.dll", "gone.txt", "older.exe", "system32\\same.dll"})
            world.file(std::string("C:\\windows\\") + name, "x", day);
    }

    // One run of the program with the command's words.
    Outcome run(std::vector<std::string> arguments, SnapshotTerminal terminal = {}, FinishedReport* finished = nullptr)
    {
        // Reopening first makes the command read the settings and files as saved, not any unsaved
        // state from the test's own edits.
        world.reopen();
        std::ostringstream out, err;
        // terminal defaults to an empty aggregate and finished to null, so only the tests that
        // inspect the handed report pass one.
        const int status = runSnapshotCommand(*world.services, *world.opened, *world.ui, ApplicationFolderPath,
                                              arguments, out, err, terminal, finished);
        return {status, out.str(), err.str(), world.ui->texts()};
    }

    // A setting as the machine's files hold it once the command is over.
    std::string savedSetting(SnapshotSetting setting)
    {
        // Reopening before reading shows what the command actually persisted, not what it merely
        // held in memory.
        world.reopen();
        return world.setting(setting);
    }

    // Sets a string value in the machine's registry, as an installer run between the two
    // commands would.
    void setString(platform::RegHandle root, std::string_view key, std::string_view name, std::u16string_view text)
    {
        // The ASSERTs return from this void helper on failure, which is why it returns nothing;
        // the test then goes on with the value missing.
        platform::Registry& registry = world.opened->registry();
        platform::RegHandle handle = 0;
        ASSERT_EQ(registry.createKey(root, key, handle), platform::ERROR_SUCCESS);
        // REG_SZ data is stored with its terminating null, so one NUL is appended before the text
        // is turned into UTF-16 bytes.
        const auto data = platform::bytesFromUtf16(std::u16string(text) + u'\0');
        ASSERT_EQ(registry.setValue(handle, name, platform::REG_SZ, data), platform::ERROR_SUCCESS);
        registry.closeKey(handle);
    }

    // Returns false both when the HKEY_CURRENT_USER key cannot be opened and when the key lacks
    // the named value; the handle is closed in the second case.
    bool hasValue(std::string_view key, std::string_view name)
    {
        world.reopen();
        platform::Registry& registry = world.opened->registry();
        platform::RegHandle handle = 0;
        if (registry.openKey(platform::HKEY_CURRENT_USER, key, platform::KEY_READ, handle) != platform::ERROR_SUCCESS)
            return false;
        platform::RegValueData value;
        const bool found = registry.queryValue(handle, name, value) == platform::ERROR_SUCCESS;
        registry.closeKey(handle);
        return found;
    }

    // A fixed local noon, so the file times and their printed date text are the same on every run.
    const std::time_t day = localNoon(2026, 3, 10);
    SnapshotWorld world;
};

// Trace: a start over the Windows folder counts the fixture's 5 files. Then new.txt is added,
// grow.dll grows from 1 to 5 bytes, gone.txt is removed, and older.exe keeps its size but goes
// back from 10 March to 7 March. keep.txt and system32\same.dll are untouched, so they appear in
// no section.
TEST_F(SnapshotCommandTest, TwoRunsReportExactlyTheFilesThatChanged)
{
    const Outcome started = run({"start", "--scope", "windows"});
    ASSERT_EQ(started.status, 0) << started.err;
    EXPECT_EQ(started.err, "");
    // rfind at position 0 checks that the last message begins with this text.
    EXPECT_EQ(started.messages.back().rfind("Snapshot has finished storing information", 0), 0u);
    EXPECT_EQ(savedSetting(SnapshotSetting::Finished), "1");
    EXPECT_EQ(savedSetting(SnapshotSetting::Total), "5");
    // Date and Time are read while the baseline waits; the report header is built from them.
    const std::string Date = savedSetting(SnapshotSetting::Date);
    const std::string Time = savedSetting(SnapshotSetting::Time);

    world.file("C:\\windows\\new.txt", "x", day);
    world.file("C:\\windows\\grow.dll", "xxxxx", day);
    fs::remove(world.hostPath("C:\\windows\\gone.txt"));
    // older.exe is removed and written again with an earlier time, so only its date differs from
    // the baseline, not its one-byte size.
    fs::remove(world.hostPath("C:\\windows\\older.exe"));
    world.file("C:\\windows\\older.exe", "x", localNoon(2026, 3, 7));

    const Outcome finished = run({"finish", "--save", "after install.txt"});
    ASSERT_EQ(finished.status, 0) << finished.err;
    const std::string report = "   Report as of " + Date + " " + Time +
                               "\n"
                               "\n"
                               ">>>>>>>Files that have been added\n"
                               "C:\\windows\\new.txt\n"
                               "\n"
                               ">>>>>>>Files that have been modified\n"
                               "C:\\windows\\grow.dll\n"
                               "1 bytes was replaced with 5 bytes\n"
                               "*** Replaced with older file***\n"
                               "C:\\windows\\older.exe\n" +
                               system::dateTimeText(day) + " Replaced with older file " +
                               system::dateTimeText(localNoon(2026, 3, 7)) +
                               "\n"
                               "\n"
                               "\n"
                               ">>>>>>>Files that have been deleted\n"
                               "C:\\windows\\gone.txt\n"
                               "\n"
                               "Registry undo file: " +
                               std::string(ApplicationFolderPath) + "\\Reports\\after install.txt.undo.reg\n" +
                               "Registry redo file: " + std::string(ApplicationFolderPath) + "\\Reports\\after install.txt.redo.reg\n";
    // Standard output carries the whole report and then one line naming where it was saved.
    EXPECT_EQ(finished.out,
              report + "The report was saved as " + std::string(ApplicationFolderPath) + "\\Reports\\after install.txt\n");
    EXPECT_EQ(finished.err, "");

    std::string saved = readFile(world.files().reports() / "after install.txt");
    // The saved file is expected to use CRLF line ends; with the '\r' erased it must equal the
    // printed report exactly.
    EXPECT_NE(saved.find("\r\n"), std::string::npos) << "the saved report keeps the platform's line ends";
    std::erase(saved, '\r');
    EXPECT_EQ(saved, report);
    // With the report saved, the unsaved report and both working logs are gone, and Total goes
    // back to "0".
    for (const fs::path& gone : {world.files().report(), world.files().fileLog(), world.files().changeLog()})
        EXPECT_FALSE(isPresent(gone)) << gone;
    EXPECT_EQ(savedSetting(SnapshotSetting::Finished), "");
    EXPECT_EQ(savedSetting(SnapshotSetting::Total), "0");

    // The first finish used the baseline up, so a second one is refused.
    const Outcome again = run({"finish"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("no snapshot baseline waits"), std::string::npos) << again.err;
}

// Without changes, only the notice is shown, and no report is written even though --save names
// one.
TEST_F(SnapshotCommandTest, AComparisonWithoutChangesSaysSo)
{
    ASSERT_EQ(run({"start"}).status, 0);
    const Outcome finished = run({"finish", "--save", "nothing.txt"});
    EXPECT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(finished.messages,
              std::vector<std::string>{"There are no changes made to the file system that has been searched."});
    EXPECT_FALSE(isPresent(world.files().reports() / "nothing.txt"));
    EXPECT_EQ(savedSetting(SnapshotSetting::Finished), "");
}

TEST_F(SnapshotCommandTest, StartTakesTheStoredScopeAndRefusesWhileABaselineWaits)
{
    world.setSetting(SnapshotSetting::Pattern, "1");
    // The stored Pattern "1" is what the following start without --scope must take up.
    ASSERT_TRUE(world.opened->registry().save());
    const Outcome started = run({"start"});
    ASSERT_EQ(started.status, 0) << started.err;
    EXPECT_EQ(savedSetting(SnapshotSetting::Pattern), "1");
    auto log = FileLog::open(world.files().fileLog());
    ASSERT_TRUE(log);
    // lookUp yields an expected bool, and value() makes a failed lookup fail the test; the file is
    // outside C:\windows.
    EXPECT_TRUE(log->lookUp("C:\\Program Files\\NT Kestrova\\Log.dat").value()) << "the whole drive was walked";
    ASSERT_TRUE(log->close());

    // The refused second start asks for another scope, yet Pattern stays "1" and Finished stays
    // "1": refusal changes nothing, and the error is a single line.
    const Outcome twice = run({"start", "--scope", "windows"});
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("waits for its comparison"), std::string::npos) << twice.err;
    EXPECT_EQ(std::count(twice.err.begin(), twice.err.end(), '\n'), 1);
    EXPECT_EQ(savedSetting(SnapshotSetting::Finished), "1");
    EXPECT_EQ(savedSetting(SnapshotSetting::Pattern), "1");
}

// cancel with no baseline still succeeds (status 0) and says so on standard output.
TEST_F(SnapshotCommandTest, CancelGivesTheBaselineUp)
{
    const Outcome nothing = run({"cancel"});
    EXPECT_EQ(nothing.status, 0);
    EXPECT_NE(nothing.out.find("nothing to give up"), std::string::npos) << nothing.out;

    ASSERT_EQ(run({"start"}).status, 0);
    const Outcome cancelled = run({"cancel"});
    EXPECT_EQ(cancelled.status, 0) << cancelled.err;
    EXPECT_NE(cancelled.out.find("was given up"), std::string::npos) << cancelled.out;
    // A cancel removes both the file log and the registry baseline and clears Finished, so a later
    // finish has nothing to compare and fails with status 1.
    EXPECT_FALSE(isPresent(world.files().fileLog()));
    EXPECT_FALSE(isPresent(world.files().registryBaseline()));
    EXPECT_EQ(savedSetting(SnapshotSetting::Finished), "");
    EXPECT_EQ(run({"finish"}).status, 1);
}

// A taken report name fails with status 1, and a name reaching outside the reports folder is wrong
// usage, status 2. Either way the earlier report is untouched and the baseline still waits, so the
// user can retry with another name.
TEST_F(SnapshotCommandTest, AReportNameIsCheckedBeforeTheBaselineIsUsedUp)
{
    ASSERT_EQ(run({"start"}).status, 0);
    world.machine.file(std::string(ApplicationFolderPath) + "\\Reports\\taken.txt", "an earlier report");
    const Outcome taken = run({"finish", "--save", "taken.txt"});
    EXPECT_EQ(taken.status, 1);
    EXPECT_NE(taken.err.find("already exists"), std::string::npos) << taken.err;
    const Outcome refused = run({"finish", "--save", "..\\win.ini"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(readFile(world.files().reports() / "taken.txt"), "an earlier report");
    EXPECT_EQ(savedSetting(SnapshotSetting::Finished), "1");
    EXPECT_TRUE(isPresent(world.files().fileLog()));
}

TEST_F(SnapshotCommandTest, WrongUsageIsExitStatusTwoWithOneLine)
{
    // Covers an empty line, an unknown verb, a missing or unknown option value, an option on the
    // wrong verb, an extra word, an empty report name, and a repeated flag.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"begin"},
        {"start", "--scope"},
        {"start", "--scope", "everywhere"},
        {"start", "--save", "x"},
        {"finish", "--save"},
        {"finish", "--scope", "all"},
        {"cancel", "now"},
        {"finish", "--save", ""},
        {"start", "--no-registry", "--no-registry"},
        {"finish", "--no-registry"},
    };
    // Each wrong line gives status 2, exactly one line on the error stream and nothing on standard
    // output.
    for (const auto& arguments : wrong) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    // None of the wrong lines started anything: no file log exists and no Pattern was stored.
    EXPECT_FALSE(isPresent(world.files().fileLog()));
    EXPECT_EQ(savedSetting(SnapshotSetting::Pattern), "");

    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, SnapshotCommandHelp);
}

// The message carries the program's name as a prefix and ends in a single newline.
TEST_F(SnapshotCommandTest, AMissingTemplateIsOneLine)
{
    fs::remove(world.files().logTemplate());
    const Outcome started = run({"start"});
    EXPECT_EQ(started.status, 1);
    EXPECT_EQ(started.err, "kestrova: The file Log.dat is missing\n");
}

// The snapshot keeps its state in the user's hive: when that cannot be written (it is read-only,
// or another user's), no run starts that could not be finished, and no baseline is given up.
// Run as another user when the tests run as root, for whom permissions do not bind.
TEST_F(SnapshotCommandTest, SettingsThatCannotBeWrittenRefuseEveryRunWithOneLine)
{
    const fs::path userHive = world.machine.folder() / "user.reg";
    // The machine folder is handed over so that, in the child process, the read-only bits on the
    // hive take effect.
    giveToUnprivilegedUser(world.machine.folder());
    const auto refused = [&](const std::vector<std::string>& arguments) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 1) << arguments[0];
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_NE(outcome.err.find("user.reg"), std::string::npos) << outcome.err;
    };

    // With the hive read-only, start is refused before any file log is written. The checks run
    // inside a child process, and only their pass or fail comes back.
    fs::permissions(userHive, fs::perms::owner_read);
    EXPECT_TRUE(passesInChildProcess([&] { refused({"start"}); }));
    EXPECT_FALSE(isPresent(world.files().fileLog()));

    // Write access is restored to take a real baseline, then removed again. finish and cancel must
    // both refuse, and leave the file log byte for byte and Finished "1".
    fs::permissions(userHive, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(run({"start"}).status, 0);
    const std::string baseline = readFile(world.files().fileLog());
    fs::permissions(userHive, fs::perms::owner_read);
    EXPECT_TRUE(passesInChildProcess([&] {
        refused({"finish"});
        refused({"cancel"});
    }));
    EXPECT_EQ(readFile(world.files().fileLog()), baseline);
    EXPECT_EQ(savedSetting(SnapshotSetting::Finished), "1");
}

TEST_F(SnapshotCommandTest, OnATerminalTheWalkShowsOneProgressLine)
{
    // With the terminal given as {false, true}, progress goes to the error stream as one line. The
    // line is rewritten in place after each '\r' and closed by a single '\n'.
    const Outcome started = run({"start"}, {false, true});
    ASSERT_EQ(started.status, 0);
    ASSERT_FALSE(started.err.empty());
    EXPECT_EQ(started.err.front(), '\r');
    EXPECT_EQ(started.err.back(), '\n');
    EXPECT_EQ(std::count(started.err.begin(), started.err.end(), '\n'), 1);
    // The text after the last '\r' is the final state of the progress line: the full count of 5
    // files and a rate.
    const std::string lastLine = started.err.substr(started.err.rfind('\r') + 1);
    EXPECT_EQ(lastLine.rfind("5 files seen, ", 0), 0u) << lastLine;
    EXPECT_NE(lastLine.find(" files/s"), std::string::npos) << lastLine;
}

TEST_F(SnapshotCommandTest, TheRegistryIsComparedAfterTheFilesAndItsUndoFileGoesWithTheSavedReport)
{
    // A start without --no-registry also writes a registry baseline. A value set in
    // HKEY_CURRENT_USER before finish shows up both as an added key and as an added value.
    ASSERT_EQ(run({"start"}).status, 0);
    EXPECT_TRUE(isPresent(world.files().registryBaseline()));
    setString(platform::HKEY_CURRENT_USER, "Software\\Vendor", "Home", u"C:\\Vendor");

    const Outcome finished = run({"finish", "--save", "install.txt"});
    ASSERT_EQ(finished.status, 0) << finished.err;
    const std::string reports = std::string(ApplicationFolderPath) + "\\Reports\\";
    EXPECT_EQ(finished.out, "   Report as of " + savedSetting(SnapshotSetting::Date) + " " +
                                savedSetting(SnapshotSetting::Time) +
                                "\n"
                                "\n"
                                ">>>>>>>Registry keys that have been added\n"
                                "HKEY_CURRENT_USER\\Software\\Vendor\n"
                                "\n"
                                ">>>>>>>Registry values that have been added\n"
                                "HKEY_CURRENT_USER\\Software\\Vendor  \"Home\"  REG_SZ  C:\\Vendor\n"
                                "\n"
                                "Registry undo file: " +
                                reports + "install.txt.undo.reg\nRegistry redo file: " + reports +
                                "install.txt.redo.reg\nThe report was saved as " + reports + "install.txt\n");
    // Once the report is saved, the undo and redo files live only beside it; the registry baseline
    // and the working undo and redo files are removed.
    for (const fs::path& gone : {world.files().registryBaseline(), world.files().undoFile(), world.files().redoFile()})
        EXPECT_FALSE(isPresent(gone)) << gone;

    // The saved undo file, imported, removes the installed value, and the redo file puts it back.
    world.reopen();
    const auto undone =
        platform::importRegFile(world.opened->registry(), world.files().reports() / "install.txt.undo.reg");
    ASSERT_TRUE(undone) << undone.error().describe();
    EXPECT_FALSE(hasValue("Software\\Vendor", "Home"));
    const auto redone =
        platform::importRegFile(world.opened->registry(), world.files().reports() / "install.txt.redo.reg");
    ASSERT_TRUE(redone) << redone.error().describe();
    EXPECT_TRUE(hasValue("Software\\Vendor", "Home"));
}

// An unsaved report keeps the report and its undo and redo files in the application folder under
// the Snapshot names. The registry baseline is still consumed and Finished cleared.
TEST_F(SnapshotCommandTest, AnUnsavedReportKeepsItsUndoFilesWhereItNamesThem)
{
    ASSERT_EQ(run({"start"}).status, 0);
    setString(platform::HKEY_CURRENT_USER, "Software\\Vendor", "Home", u"C:\\Vendor");
    const Outcome finished = run({"finish"});
    ASSERT_EQ(finished.status, 0) << finished.err;
    EXPECT_NE(finished.out.find("Registry undo file: " + std::string(ApplicationFolderPath) + "\\Snapshot.undo.reg\n"),
              std::string::npos)
        << finished.out;
    for (const fs::path& kept : {world.files().report(), world.files().undoFile(), world.files().redoFile()})
        EXPECT_TRUE(isPresent(kept)) << kept;
    EXPECT_FALSE(isPresent(world.files().registryBaseline()));
    EXPECT_EQ(savedSetting(SnapshotSetting::Finished), "");
}

TEST_F(SnapshotCommandTest, WithoutTheRegistryTheSnapshotIsOfFilesOnly)
{
    // No registry baseline is taken, so the registry change made later leaves no trace. No
    // "Registry" line is printed and no undo file is written.
    ASSERT_EQ(run({"start", "--no-registry"}).status, 0);
    EXPECT_FALSE(isPresent(world.files().registryBaseline()));
    setString(platform::HKEY_CURRENT_USER, "Software\\Vendor", "Home", u"C:\\Vendor");
    world.file("C:\\windows\\new.txt", "x", day);
    const Outcome finished = run({"finish"});
    ASSERT_EQ(finished.status, 0) << finished.err;
    EXPECT_NE(finished.out.find("C:\\windows\\new.txt"), std::string::npos) << finished.out;
    EXPECT_EQ(finished.out.find("Registry"), std::string::npos) << finished.out;
    EXPECT_FALSE(isPresent(world.files().undoFile()));
}

TEST_F(SnapshotCommandTest, ARegistryBaselineThatCannotBeUsedIsSaidAndTheFilesAreStillCompared)
{
    // The two passes spoil the registry baseline in two ways. One changes the machine's
    // MachineGuid, so the baseline seems to belong to another machine; the other overwrites the
    // baseline file. Each pass makes and then removes new.txt, so the next pass starts from the
    // same files.
    for (const bool otherMachine : {false, true}) {
        SCOPED_TRACE(otherMachine ? "another machine's" : "damaged");
        ASSERT_EQ(run({"start"}).status, 0);
        if (otherMachine)
            setString(platform::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Cryptography", "MachineGuid", u"elsewhere");
        else
            writeFile(world.files().registryBaseline(), "garbage, not a baseline");
        world.file("C:\\windows\\new.txt", "x", day + (otherMachine ? 1 : 0));
        FinishedReport handed;
        const Outcome finished = run({"finish"}, {}, &handed);
        ASSERT_EQ(finished.status, 0) << finished.err;
        // The JSON document is handed the same reason, and no undo or redo file.
        ASSERT_TRUE(handed.registry.has_value());
        EXPECT_FALSE(handed.registry->changes.has_value());
        EXPECT_NE(finished.out.find("\nThe registry was not compared: " + handed.registry->problem + "\n"),
                  std::string::npos)
            << finished.out;
        EXPECT_FALSE(handed.undoFile.has_value());
        EXPECT_FALSE(handed.redoFile.has_value());
        // The files are still compared and reported even though the registry part was skipped.
        EXPECT_NE(finished.out.find(">>>>>>>Files that have been added\nC:\\windows\\new.txt\n"), std::string::npos)
            << finished.out;
        EXPECT_NE(finished.out.find("\nThe registry was not compared: the registry baseline "), std::string::npos)
            << finished.out;
        EXPECT_EQ(finished.out.find("Registry undo file"), std::string::npos) << finished.out;
        // The finish still uses the baseline up, so the next pass can start again.
        EXPECT_EQ(savedSetting(SnapshotSetting::Finished), "");
        fs::remove(world.hostPath("C:\\windows\\new.txt"));
    }
}

TEST_F(SnapshotCommandTest, TheProgramsWorkingFilesAreLeftOutButNotItsOtherFiles)
{
    // Left over from earlier snapshots: the report that was not saved and its undo files.
    for (const char* leftOver : {"Snapshot.txt", "Snapshot.undo.reg", "Snapshot.redo.reg"})
        world.file(std::string(ApplicationFolderPath) + "\\" + leftOver, "earlier", day);
    ASSERT_EQ(run({"start", "--scope", "drive"}).status, 0);
    // A file of the program's own folder that the program does not use for its work must still be
    // reported as added.
    world.file(std::string(ApplicationFolderPath) + "\\Badfile.sfc", "an exception list", day);
    const Outcome finished = run({"finish"});
    ASSERT_EQ(finished.status, 0) << finished.err;
    EXPECT_NE(finished.out.find(std::string(ApplicationFolderPath) + "\\Badfile.sfc\n"), std::string::npos) << finished.out;
    // No working file name may appear in the report; ".reg\n" and "-journal" catch any undo, redo
    // or journal file under the folder.
    for (const char* working : {"FileLog.dat", "Registry.dat", "Snapshot.log", "Snapshot.txt", ".reg\n", "-journal"})
        EXPECT_EQ(finished.out.find(std::string("NT Kestrova\\") + working), std::string::npos) << working << "\n"
                                                                                                << finished.out;
}

// `snapshot finish --save NAME | head`: the reader goes away while the report is printed. The
// report is saved and the baseline dropped before the first line is printed, so nothing is lost.
TEST_F(SnapshotCommandTest, AReaderThatGoesAwayLosesNothing)
{
    ASSERT_EQ(run({"start"}).status, 0);
    world.file("C:\\windows\\new.txt", "x", day);
    setString(platform::HKEY_CURRENT_USER, "Software\\Vendor", "Home", u"C:\\Vendor");
    world.reopen();
    // Closing the read end at once means any write to the pipe raises SIGPIPE.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default handling is restored so that a write to the closed pipe kills the child by
        // the signal, which the parent checks.
        std::signal(SIGPIPE, SIG_DFL);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        // unitbuf flushes every insertion, so the first write of the report meets the closed pipe
        // during printing, not later at exit.
        std::cout << std::unitbuf;
        std::ostringstream err;
        runSnapshotCommand(*world.services, *world.opened, *world.ui, ApplicationFolderPath, {"finish", "--save", "kept.txt"},
                           std::cout, err, {});
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    // If printing had not met the closed pipe, the child would leave through _exit(0), and the
    // signal check below would fail.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "the printing met the closed pipe";

    // The child was killed while printing, yet the saved report, its undo file and the cleared
    // baseline are all in place.
    const std::string saved = readFile(world.files().reports() / "kept.txt");
    EXPECT_NE(saved.find("C:\\windows\\new.txt"), std::string::npos) << saved;
    EXPECT_NE(saved.find("HKEY_CURRENT_USER\\Software\\Vendor"), std::string::npos) << saved;
    EXPECT_TRUE(isPresent(world.files().reports() / "kept.txt.undo.reg"));
    EXPECT_FALSE(isPresent(world.files().fileLog()));
    EXPECT_FALSE(isPresent(world.files().registryBaseline()));
    EXPECT_EQ(savedSetting(SnapshotSetting::Finished), "");
}

} // namespace

// What finish hands to the JSON document: the registry's changes as compared, and the undo and
// redo files where the report names them, beside it or saved with it.
TEST_F(SnapshotCommandTest, FinishHandsOverTheRegistryChangesAndWhereItsFilesLie)
{
    // One finish scenario: the words for each run, whether a value is installed between them, and
    // what the handed report must carry.
    struct Case {
        std::string what;
        std::vector<std::string> start, finish;
        bool installs;         // an installer sets a value between the runs
        bool registryCompared; // the registry's part is handed over
        std::string folder;    // where the undo and redo files lie, "" for none
    };
    const std::string appFolder = std::string(ApplicationFolderPath) + "\\";
    // Unsaved files sit in the application folder and saved ones in Reports. "no change" hands an
    // empty registry part with no files, and "files only" hands no registry part at all.
    const Case cases[] = {
        {"unsaved", {"start"}, {"finish"}, true, true, appFolder},
        {"saved", {"start"}, {"finish", "--save", "setup.txt"}, true, true, appFolder + "Reports\\"},
        {"no change", {"start"}, {"finish"}, false, true, ""},
        {"files only", {"start", "--no-registry"}, {"finish"}, true, false, ""},
    };
    // All cases share one world, and each later case begins with a new start after the previous
    // finish.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(c.start).status, 0);
        // The key name carries the case's name, so each installing case adds a key that no earlier
        // case made.
        if (c.installs)
            setString(platform::HKEY_CURRENT_USER, "Software\\Vendor " + c.what, "Home", u"C:\\Vendor");
        FinishedReport finished;
        const Outcome outcome = run(c.finish, {}, &finished);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        ASSERT_EQ(finished.registry.has_value(), c.registryCompared);
        if (c.registryCompared) {
            ASSERT_TRUE(finished.registry->changes.has_value()) << finished.registry->problem;
            const RegistryChanges& changes = *finished.registry->changes;
            const std::vector<RegistryKeyChange> keys =
                c.installs ? std::vector<RegistryKeyChange>{{"HKEY_CURRENT_USER\\Software\\Vendor " + c.what, false}}
                           : std::vector<RegistryKeyChange>{};
            EXPECT_EQ(changes.keysAdded, keys);
            // An install counts 2 changes: the added key and its one added value.
            EXPECT_EQ(changes.count(), c.installs ? 2u : 0u);
        }
        ASSERT_EQ(finished.undoFile.has_value(), !c.folder.empty());
        ASSERT_EQ(finished.redoFile.has_value(), !c.folder.empty());
        if (c.folder.empty())
            continue;
        // windowsPath is the case's folder plus the host file's name, and the printed report names
        // it on a line of its own.
        for (const ChangeFileLocation* file : {&*finished.undoFile, &*finished.redoFile}) {
            EXPECT_TRUE(isPresent(file->path)) << file->path;
            EXPECT_EQ(file->windowsPath, c.folder + file->path.filename().string());
            EXPECT_NE(outcome.out.find(file->windowsPath + "\n"), std::string::npos) << outcome.out;
        }
        // Only the saved case has three finish words, so its files take the report's name; the
        // others take the Snapshot names.
        EXPECT_EQ(finished.undoFile->path.filename(),
                  c.finish.size() == 3 ? "setup.txt.undo.reg" : "Snapshot.undo.reg");
        EXPECT_EQ(finished.redoFile->path.filename(),
                  c.finish.size() == 3 ? "setup.txt.redo.reg" : "Snapshot.redo.reg");
    }
}
