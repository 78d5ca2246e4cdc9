/*
 * Tests one CleaningRun against a simulated Windows machine held by CleanerWorld. Each test seeds
 * the machine's hive and files, scripts the dialog answers, and builds a run from the world's
 * services, view, user interface and clock. It swaps in test phases through usePhases, then calls
 * run with the two undo-file flags, which the run can change. The phases remove keys through the
 * context's removal service and yield to the user interface, so the tests can check what the view
 * showed, what the undo file holds, and which prompts and summaries appeared. SavingRunTest calls
 * saveBeforeSummary before run and reads failure() after it, checking that a removal reaches the
 * hive on disk only after its undo entry does.
 */
#include "cleaner/CleaningRun.h"
#include "cleaner/ExceptionList.h"
#include "cleaner/SubkeyWalk.h"

#include "CleanerWorld.h"
#include "support/FakeWineserver.h"
#include "support/FileSizeLimit.h"
#include "support/FolderContents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace kestrova;
using cleaner::CleaningOutcome;
using cleaner::CleaningRun;
using kestrova::testing::CleanerWorld;
using kestrova::testing::readHostFile;
using system::Answer;
using system::Buttons;
using system::RegRoot;
namespace fs = std::filesystem;

namespace {

// Windows paths inside the simulated machine; exists and text map them to host files through the
// machine's hostPath.
constexpr std::string_view UndoPath = R"(C:\windows\system32\KvUndo.reg)";
constexpr std::string_view KeysFolder = R"(C:\Program Files\NT Kestrova\Keys)";
constexpr std::string_view ListPath = R"(C:\Program Files\NT Kestrova\Badfile.sfc)";
constexpr std::string_view ReadmePath = R"(C:\Program Files\NT Kestrova\Readme.txt)";
constexpr std::string_view FontsDesktopIni = R"(C:\windows\Fonts\Desktop.ini)";
constexpr std::string_view RecycledDesktopIni = R"(C:\Recycled\Desktop.ini)";
// A complete, minimal undo file whose only key is named Earlier; the tests search for that name to
// tell whether the old file was kept or the undo file was started afresh.
constexpr std::string_view OldUndo = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Earlier]\r\n\r\n";
// The first prompt when there is no earlier undo file to file away, or when it is already filed.
constexpr std::string_view PlainQuestion = "Do you want to clean the Registry?";

// Registry text in the machine's hive format, with doubled backslashes inside the raw string.
// {Dead} and its InprocServer32 subkey are what the phases remove; {Live} stays in every test.
constexpr std::string_view TwoClasses = R"([Software\\Classes\\CLSID\\{Dead}] 1
@="gone"
[Software\\Classes\\CLSID\\{Dead}\\InprocServer32] 1
@="C:\\gone\\dead.dll"
[Software\\Classes\\CLSID\\{Live}] 1
@="here"
)";

// A local moment, so that the time of day reads the same in every time zone.
double at(int hour, int minute, int second)
{
    // Zero-initialised so that every field mktime reads but the code does not set starts at zero.
    std::tm parts{};
    // tm_year counts from 1900 and tm_mon from 0, so these give a fixed day in the twelfth month.
    parts.tm_year = 2026 - 1900;
    parts.tm_mon = 11;
    parts.tm_mday = 13;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies, so the hour given is the local hour
    // that comes back. For example, at(12, 3, 5) is 12:03:05, and the test that uses it expects
    // the filed name 1235.
    parts.tm_isdst = -1;
    return static_cast<double>(std::mktime(&parts));
}

// A phase that removes the class {Dead} and notes whether the view was busy while it ran (the
// run owns its phases: the note outlives it).
class RemoveDeadClass final : public cleaner::CleaningPhase {
public:
    // Both references must outlive the phase: the view belongs to the world and the flag to the
    // fixture, and both last the whole test.
    RemoveDeadClass(kestrova::testing::RecordingCleanerView& view, bool& busyWhileRunning)
        : m_view(view), m_busyWhileRunning(busyWhileRunning)
    {
    }
    void run(cleaner::CleaningContext& context) override
    {
        // Read before the removal, so a test can check that the run switched the view to busy
        // before running any phase.
        m_busyWhileRunning = m_view.busy;
        // The context's removal records the key's undo entry as it removes it; the tests then find
        // the key gone and its text in the undo file.
        context.removal.removeKey(RegRoot::ClassesRoot, "CLSID\\{Dead}");
        // Gives the user interface a turn; after requestEnd, a yield like this one throws
        // ProgramEndRequested.
        context.ui.Yield();
    }

private:
    kestrova::testing::RecordingCleanerView& m_view;
    bool& m_busyWhileRunning;
};

class CleaningRunTest : public ::testing::Test {
protected:
    // Every test starts with TwoClasses in the hive and a readme holding only an empty ClassKey
    // section, which the exception list is made from.
    CleaningRunTest() { world.machine.systemReg(TwoClasses).file(ReadmePath, "[ClassKey]\r\n"); }

    // Opens the machine and runs once with the phase above.
    CleaningOutcome runOnce(cleaner::CleaningOptions options = {})
    {
        // open must come first: the run's constructor takes world.opened(), which is what open
        // produced with these options.
        world.open(options);
        CleaningRun run(world.services(), world.opened(), world.view, world.ui, world.clock, options,
                        std::string(kestrova::testing::CleanerAppDir));
        // The run takes ownership of the phases; only RemoveDeadClass runs, in place of the real
        // phases.
        std::vector<std::unique_ptr<cleaner::CleaningPhase>> phases;
        phases.push_back(std::make_unique<RemoveDeadClass>(world.view, busyWhileRemoving));
        run.usePhases(std::move(phases));
        // The flags are passed by reference: the tests read both after the run, and undoFileFiled
        // can change (see the already-filed test). SavingRunTest passes false as the last argument
        // where this passes true.
        return run.run({world.undoFileStarted, undoFileFiled}, true);
    }

    // Checks the host file or folder that the Windows path maps to inside the machine folder.
    bool exists(std::string_view windowsPath) const { return fs::exists(world.machine.hostPath(windowsPath)); }
    std::string text(std::string_view windowsPath) const
    {
        // Returns the file's text for comparison with plain strings such as OldUndo.
        return kestrova::testing::readRegFileText(world.machine.hostPath(windowsPath));
    }

    CleanerWorld world;
    // Set before a run to say the current undo file was already filed; a run that removes
    // something clears it.
    bool undoFileFiled = false;
    bool busyWhileRemoving = false;
};

// With no undo file, nothing is filed: the Keys folder is not even created, and the removal alone
// writes the undo file.
TEST_F(CleaningRunTest, WithoutAnUndoFileOnlyThePlainQuestionIsAsked)
{
    // Scripted answers, taken in order by the dialogs the run shows.
    world.ui.answers = {Answer::Ok};
    ASSERT_EQ(runOnce(), CleaningOutcome::Finished);
    ASSERT_FALSE(world.ui.shown.empty());
    EXPECT_EQ(world.ui.shown[0].text, PlainQuestion);
    EXPECT_EQ(world.ui.shown[0].buttons, Buttons::OkCancel);
    EXPECT_FALSE(exists(KeysFolder));
    EXPECT_NE(text(UndoPath).find("[HKEY_CLASSES_ROOT\\CLSID\\{Dead}]"), std::string::npos);
}

// Runs twice, once with each state of undoFileFiled: a cancel at the first prompt must leave every
// file, the key and the flag exactly as they were.
TEST_F(CleaningRunTest, CancelChangesNothing)
{
    world.machine.file(UndoPath, OldUndo);
    // A snapshot of every file under the machine folder, compared whole after each run.
    const auto before = kestrova::testing::folderContents(world.machine.folder());
    for (const bool noSave : {false, true}) {
        undoFileFiled = noSave;
        world.ui.answers = {Answer::Cancel};
        EXPECT_EQ(runOnce(), CleaningOutcome::Cancelled);
        EXPECT_EQ(kestrova::testing::folderContents(world.machine.folder()), before) << "NoSave " << noSave;
        EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, "CLSID\\{Dead}"));
        EXPECT_EQ(undoFileFiled, noSave);
    }
}

// An already filed undo file is not offered for filing again: the plain question is asked and the
// removal then overwrites the file.
TEST_F(CleaningRunTest, AnUndoFileAlreadyFiledIsLeftAloneAndRewrittenOnlyByARemoval)
{
    world.machine.file(UndoPath, OldUndo);
    undoFileFiled = true;
    world.ui.answers = {Answer::Ok};
    ASSERT_EQ(runOnce(), CleaningOutcome::Finished);
    EXPECT_EQ(world.ui.shown[0].text, PlainQuestion);
    // Cleared because the new undo file holds this run's removal and has not been filed.
    EXPECT_FALSE(undoFileFiled);
    EXPECT_FALSE(exists(KeysFolder));
    // The removal started the undo file afresh.
    EXPECT_EQ(text(UndoPath).find("Earlier"), std::string::npos);
    EXPECT_NE(text(UndoPath).find("{Dead}"), std::string::npos);
}

// 1235.reg is already taken, so the earlier undo file goes under the first free variant,
// 1235_2.reg; the prompt shows that path in lower case.
TEST_F(CleaningRunTest, ThePreviousUndoFileIsFiledUnderTheFreeNameShown)
{
    world.machine.file(UndoPath, OldUndo).file(std::string(KeysFolder) + "\\1235.reg", "taken");
    // at(12, 3, 5) reads as 12:03:05, which gives the base name 1235 expected below.
    world.clock.setNow(at(12, 3, 5));
    world.ui.answers = {Answer::Ok};
    ASSERT_EQ(runOnce(), CleaningOutcome::Finished);
    EXPECT_EQ(world.ui.shown[0].text, "If you want to clean the Registry again the current Kvundo.reg file will be "
                                      "saved as c:\\program files\\nt kestrova\\keys\\1235_2.reg. Continue?");
    EXPECT_EQ(text(std::string(KeysFolder) + "\\1235_2.reg"), OldUndo);
    // The file that held the name is untouched.
    EXPECT_EQ(text(std::string(KeysFolder) + "\\1235.reg"), "taken");
    // clock.slept adds up the run's pauses in milliseconds, without real waiting.
    EXPECT_GE(world.clock.slept, 1000) << "the pause after filing";
    EXPECT_EQ(text(UndoPath).find("Earlier"), std::string::npos);
}

// Filing fails because a plain file stands where the Keys folder must be made. The run then stops
// with Cancelled after a second message, leaving the hive and the old undo file alone.
TEST_F(CleaningRunTest, AnUndoFileThatCannotBeFiledIsKeptAndNothingIsCleaned)
{
    // A file where the Keys folder should be.
    world.machine.file(UndoPath, OldUndo).file(KeysFolder, "in the way");
    world.ui.answers = {Answer::Ok};
    EXPECT_EQ(runOnce(), CleaningOutcome::Cancelled);
    EXPECT_EQ(text(UndoPath), OldUndo);
    EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, "CLSID\\{Dead}"));
    ASSERT_EQ(world.ui.shown.size(), 2u);
    EXPECT_NE(world.ui.shown[1].text.find("The Registry was not cleaned."), std::string::npos);
}

// A run that removes something sets the view busy once and back once, shows the monthly advice,
// and ends with the cleaned text followed by the run-again advice.
TEST_F(CleaningRunTest, ARunThatRemovesSomethingSaysWhereTheUndoFileIs)
{
    world.ui.answers = {Answer::Ok};
    ASSERT_EQ(runOnce(), CleaningOutcome::Finished);
    EXPECT_TRUE(busyWhileRemoving);
    EXPECT_EQ(world.view.busyChanges, (std::vector<bool>{true, false}));
    EXPECT_TRUE(world.view.monthlyAdvice);
    EXPECT_FALSE(world.view.showMe);
    EXPECT_TRUE(world.undoFileStarted);
    // The text names the folder that holds the undo file.
    const std::string cleaned = cleaner::cleanedText(R"(C:\windows\system32)");
    EXPECT_EQ(world.view.progress.back(), cleaned);
    // Two \r separate the summary from the advice in the final message.
    EXPECT_EQ(world.ui.shown.back().text, cleaned + "\r\r" + std::string(cleaner::RunAgainAdvice));
    EXPECT_FALSE(world.hasKey(RegRoot::ClassesRoot, "CLSID\\{Dead}"));
}

TEST_F(CleaningRunTest, ARunThatRemovesNothingSaysSo)
{
    // The hive is replaced by a single key with an empty default value, and the run gets no
    // phases, so nothing is removed.
    world.machine.systemReg("[Software\\\\Classes\\\\CLSID\\\\{Dead}\\\\InprocServer32] 1\n@=\"\"\n");
    world.open();
    CleaningRun run(world.services(), world.opened(), world.view, world.ui, world.clock, {},
                    std::string(kestrova::testing::CleanerAppDir));
    run.usePhases({});
    world.ui.answers = {Answer::Ok};
    ASSERT_EQ(run.run({world.undoFileStarted, undoFileFiled}, true), CleaningOutcome::Finished);
    EXPECT_EQ(world.view.progress.back(), cleaner::NothingFoundText);
    EXPECT_EQ(world.ui.shown.back().text, cleaner::NothingFoundText);
    // No removal means no undo entry, so the undo file is never created.
    EXPECT_FALSE(exists(UndoPath));
}

// Both shell folders exist, so the run writes a Desktop.ini into each and gives it the class
// entries checked below.
TEST_F(CleaningRunTest, EveryRunPastThePromptsRepairsBothShellFolders)
{
    world.machine.folder(R"(C:\windows\Fonts)").folder(R"(C:\Recycled)");
    world.ui.answers = {Answer::Ok};
    ASSERT_EQ(runOnce(), CleaningOutcome::Finished);
    const system::FileServices& files = world.services().files;
    EXPECT_EQ(files.ReadIniString(FontsDesktopIni, ".ShellClassInfo", "UICLSID"),
              "{BD84B380-8CA2-1069-AB1D-08000948F534}");
    EXPECT_EQ(files.ReadIniString(RecycledDesktopIni, ".ShellClassInfo", "CLSID"),
              "{645FF040-5081-101B-9F08-00AA002F954E}");
    // The closing pause alone accounts for at least 3000 ms.
    EXPECT_GE(world.clock.slept, 3000) << "the closing pause";
}

// The readme's text begins the list, then the seed's entries are added, so .mdb is excepted after
// any run that gets past the prompts.
TEST_F(CleaningRunTest, TheExceptionListIsMadeFromItsSeedAndSeeded)
{
    world.ui.answers = {Answer::Ok};
    ASSERT_EQ(runOnce(), CleaningOutcome::Finished);
    EXPECT_TRUE(world.exceptions().excepts(cleaner::ExceptionSection::Extension, ".mdb"));
    EXPECT_EQ(text(ListPath).rfind("[ClassKey]\r\n", 0), 0u) << "the seed's text comes first";
}

// A dry run must leave even the old undo file and the shell folders untouched, while the view
// still lists what would have been removed.
TEST_F(CleaningRunTest, APreviewLeavesEveryFileOfTheMachineAsItWas)
{
    world.machine.file(UndoPath, OldUndo);
    world.machine.folder(R"(C:\windows\Fonts)").folder(R"(C:\Recycled)");
    const auto before = kestrova::testing::folderContents(world.machine.folder());
    world.ui.answers = {Answer::Ok};
    ASSERT_EQ(runOnce({.dryRun = true}), CleaningOutcome::Finished);
    EXPECT_EQ(kestrova::testing::folderContents(world.machine.folder()), before);
    EXPECT_EQ(world.view.removed, std::vector<std::string>{"HKEY_CLASSES_ROOT\\CLSID\\{Dead}"});
    // previewText is given 1, the count of removals the view recorded.
    EXPECT_EQ(world.ui.shown.back().text, cleaner::previewText(1));
}

TEST_F(CleaningRunTest, ClosingTheProgramDuringARunKeepsWhatWasRemovedRecorded)
{
    // The main window is closed after the first removal: the next yield unwinds the run.
    struct CloseTheWindow final : cleaner::CleaningPhase {
        // Asks for the end and yields; if Yield returns instead of throwing, the failure below is
        // recorded.
        void run(cleaner::CleaningContext& context) override
        {
            context.ui.requestEnd();
            context.ui.Yield();
            ADD_FAILURE() << "the run went on after the end was requested";
        }
    };
    world.ui.answers = {Answer::Ok};
    world.open();
    CleaningRun run(world.services(), world.opened(), world.view, world.ui, world.clock, {},
                    std::string(kestrova::testing::CleanerAppDir));
    std::vector<std::unique_ptr<cleaner::CleaningPhase>> phases;
    // The real removal comes first, so the throw happens after a key is already gone.
    phases.push_back(std::make_unique<RemoveDeadClass>(world.view, busyWhileRemoving));
    phases.push_back(std::make_unique<CloseTheWindow>());
    run.usePhases(std::move(phases));
    // The exception leaves the run, yet the removed key's undo entry is already on disk.
    EXPECT_THROW(run.run({world.undoFileStarted, undoFileFiled}, true), system::ProgramEndRequested);
    EXPECT_FALSE(world.hasKey(RegRoot::ClassesRoot, "CLSID\\{Dead}"));
    EXPECT_NE(text(UndoPath).find("[HKEY_CLASSES_ROOT\\CLSID\\{Dead}]"), std::string::npos);
}

// A phase that removes the class {Dead}, then does what the test asks while the run goes on.
class RemoveDeadClassThen final : public cleaner::CleaningPhase {
public:
    using Then = std::function<void(cleaner::CleaningContext&)>;
    // The callback runs inside the phase, after the removal and with the same context, so a test
    // can change the machine while the run goes on.
    explicit RemoveDeadClassThen(Then then) : m_then(std::move(then)) {}
    void run(cleaner::CleaningContext& context) override
    {
        context.removal.removeKey(RegRoot::ClassesRoot, "CLSID\\{Dead}");
        m_then(context);
    }

private:
    Then m_then;
};

// The command line's run, which saves before its summary, with the phase above.
class SavingRunTest : public CleaningRunTest {
protected:
    // Builds the run the command line uses. Even when the save fails, the outcome is Finished and
    // the reason comes back from failure(); a successful save returns nullopt.
    std::optional<std::string> runSaving(RemoveDeadClassThen::Then midRun)
    {
        world.open();
        CleaningRun run(world.services(), world.opened(), world.view, world.ui, world.clock, {},
                        std::string(kestrova::testing::CleanerAppDir));
        std::vector<std::unique_ptr<cleaner::CleaningPhase>> phases;
        phases.push_back(std::make_unique<RemoveDeadClassThen>(std::move(midRun)));
        run.usePhases(std::move(phases));
        // Must be called before run for the save to happen ahead of the summary.
        run.saveBeforeSummary();
        EXPECT_EQ(run.run({world.undoFileStarted, undoFileFiled}, false), CleaningOutcome::Finished);
        return run.failure();
    }

    // Reads system.reg straight from the machine folder, that is the hive as last saved, not the
    // one in memory.
    std::string hiveOnDisk() const { return readHostFile(world.machine.folder() / "system.reg"); }
};

// The saved hive lacks {Dead}, the undo file that records it is kept, and the summary says the
// registry was cleaned.
TEST_F(SavingRunTest, ARunThatSavesSaysSoAndKeepsItsUndoFile)
{
    EXPECT_EQ(runSaving([](cleaner::CleaningContext&) {}), std::nullopt);
    EXPECT_EQ(hiveOnDisk().find("{Dead}"), std::string::npos);
    EXPECT_NE(text(UndoPath).find("{Dead}"), std::string::npos);
    EXPECT_NE(world.ui.shown.back().text.find("has been cleaned"), std::string::npos) << world.ui.shown.back().text;
}

// Wine started during the run: the save is refused, the summary says that nothing was saved,
// and no undo file is left recording removals that did not happen.
TEST_F(SavingRunTest, WineStartedDuringTheRunSavesNothingAndSaysSo)
{
    // Held outside the callback so that the fake server stays alive past the save at the end of
    // the run.
    std::unique_ptr<kestrova::testing::FakeWineserver> wine;
    const auto failure = runSaving([&](cleaner::CleaningContext&) {
        // Created mid-run on the lock file of the machine's folder, so the run sees the server
        // only at save time.
        wine = std::make_unique<kestrova::testing::FakeWineserver>(
            kestrova::testing::wineserverLockFileOf(world.machine.folder()));
    });
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("nothing was saved"), std::string::npos) << *failure;
    EXPECT_NE(world.ui.shown.back().text.find("nothing was saved"), std::string::npos) << world.ui.shown.back().text;
    EXPECT_EQ(world.ui.shown.back().text.find("has been cleaned"), std::string::npos);
    // {Dead} is still in the hive on disk, and the undo file is removed because its removal never
    // reached the disk.
    EXPECT_NE(hiveOnDisk().find("{Dead}"), std::string::npos);
    EXPECT_FALSE(exists(UndoPath));
}

// The undo file could not be put on the disk: not one removal may reach the disk, now or when
// the windows save at the end.
TEST_F(SavingRunTest, AnUndoFileThatCannotBeFlushedSavesNothing)
{
    // A folder put where the undo file was makes the flush of the undo file fail.
    const auto failure = runSaving([&](cleaner::CleaningContext&) {
        const fs::path undo = world.machine.hostPath(UndoPath);
        fs::remove(undo);
        fs::create_directory(undo);
    });
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("could not be written to the disk"), std::string::npos) << *failure;
    EXPECT_NE(hiveOnDisk().find("{Dead}"), std::string::npos);
    // A later save by the windows is refused too, and the hive on disk keeps {Dead}.
    EXPECT_FALSE(world.opened().registry().save().ok());
    EXPECT_NE(hiveOnDisk().find("{Dead}"), std::string::npos);
}

// The windows may save while a run goes on (closed meanwhile, or a program started outside): the
// entries of the removals made so far reach the disk before the hive that lacks them.
TEST_F(SavingRunTest, ASaveWhileTheRunGoesOnPutsTheUndoEntriesOnTheDiskFirst)
{
    // Captured at the moment of the mid-run save, to prove the entry was already on disk then.
    std::string undoWhenSaved;
    const auto failure = runSaving([&](cleaner::CleaningContext&) {
        // A save in the middle of the run succeeds and already leaves {Dead} out of the hive.
        ASSERT_TRUE(world.opened().registry().save().ok());
        ASSERT_EQ(hiveOnDisk().find("{Dead}"), std::string::npos);
        undoWhenSaved = text(UndoPath);
    });
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_NE(undoWhenSaved.find("[HKEY_CLASSES_ROOT\\CLSID\\{Dead}]"), std::string::npos) << undoWhenSaved;
}

// A write into the undo file fails, and with it go the entries gathered before it, of removals
// already made: none of the run's removals may reach the disk, and the user is told so.
TEST_F(SavingRunTest, AnUndoWriteThatLosesEarlierEntriesSavesNothing)
{
    // A class whose entry is larger than what is gathered before a write.
    std::string bigClass = "[Software\\\\Classes\\\\CLSID\\\\{Big}] 1\n\"Data\"=hex:ab";
    // Appends 99999 more bytes after the first, so the {Big} entry holds 100000 bytes, far more
    // than is gathered before a write.
    for (int byte = 1; byte < 100000; ++byte)
        bigClass += ",ab";
    world.machine.systemReg(std::string(TwoClasses) + bigClass + "\n");
    const auto failure = runSaving([&](cleaner::CleaningContext& context) {
        // The undo file holds its header; {Dead}'s entry waits to be written with the next ones.
        const kestrova::testing::ScopedFileSizeLimit limit(fs::file_size(world.machine.hostPath(UndoPath)) + 10);
        context.removal.removeKey(RegRoot::ClassesRoot, "CLSID\\{Big}");
    });
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("nothing was saved"), std::string::npos) << *failure;
    const std::vector<std::string> shown = world.shownTexts();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& message) {
        return message.find("Nothing will be saved: the registry stays as it was.") != std::string::npos;
    }));
    // {Big} was not removed: its undo entry could not be written.
    EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, "CLSID\\{Big}"));
    EXPECT_NE(hiveOnDisk().find("{Dead}"), std::string::npos);
    // The windows save at the end; their message says why they cannot.
    const platform::Status refused = world.opened().registry().save();
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("the undo file could not take"), std::string::npos)
        << refused.error().message;
    EXPECT_NE(hiveOnDisk().find("{Dead}"), std::string::npos);
}

} // namespace
