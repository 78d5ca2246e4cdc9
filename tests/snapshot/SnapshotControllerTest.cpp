/*
 * Checks SnapshotController, the logic behind the snapshot window, against the simulated machine.
 * A RecordingWindow records the states and activity texts the controller shows. The world's UI
 * records messages, hands queued answers to questions, and can run a hook at a chosen yield of a
 * walk, standing in for a click or a program end mid-run. A finished baseline, like several other
 * paths, ends the program by throwing ProgramEndRequested, while a comparison with changes opens
 * the report and returns. The tests check the stored settings each path leaves.
 */
#include "snapshot/SnapshotController.h"

#include "SnapshotWorld.h"
#include "snapshot/FileLog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::snapshot;
using namespace kestrova::snapshot::testing;
using namespace kestrova::testing;
using system::Answer;
using system::ProgramEndRequested;
namespace fs = std::filesystem;

namespace {

// The texts the controller shows, compared whole, so any changed word fails the tests.
constexpr std::string_view ShutDownNote =
    "The snapshot utility will automatically shut down after it has finished logging files.";
constexpr std::string_view BaselineDone =
    "Snapshot has finished storing information about your file system. When you restart Snapshot you can find out "
    "what changes have been made to the file system by clicking on FINISH.";
constexpr std::string_view DriveAdded = "A drive has been added. The information saved does not contain all the "
                                        "information need. Do you wish to use the saved information?";
constexpr std::string_view DriveRemoved = "A drive has been removed. The information saved does not contain all the "
                                          "information need. Do you wish to use the saved information?";

class SnapshotControllerTest : public ::testing::Test {
  protected:
    // The extra drives are for the derived AllDrivesTest. The three files under C:\windows make a
    // Windows-folder baseline total 3.
    explicit SnapshotControllerTest(const std::vector<SnapshotWorld::Drive>& moreDrives = {}) : world(moreDrives)
    {
        for (const char* name : {"win.ini", "system32\\kernel32.dll", "Fonts\\arial.ttf"})
            world.file(std::string("C:\\windows\\") + name, "x", day);
    }

    // The snapshot window as the next run of the program opens it.
    SnapshotController& openWindow(SnapshotController::DriveQuestion question = SnapshotController::DriveQuestion::Ask)
    {
        world.reopen();
        // A fresh window and controller, as a new launch would have. reportsOpened and the
        // activity list then count only this opening.
        window = RecordingWindow();
        controller.emplace(*world.context, window);
        controller->load(question);
        return *controller;
    }

    // Start on the scope, to the end of the baseline, which ends the program.
    void takeBaseline(Scope scope)
    {
        openWindow().selectScope(scope);
        // A baseline run always ends by throwing, so the returned status is discarded.
        EXPECT_THROW(static_cast<void>(controller->clickStart()), ProgramEndRequested);
        ASSERT_EQ(world.setting(SnapshotSetting::Finished), "1");
    }

    // A complete baseline as a run leaves it, written directly.
    void fakeBaseline(std::string_view Pattern, std::string_view Drives)
    {
        // Sets what a finished run stores, a Total of 3 and a file log made from the template,
        // without walking any files.
        world.setSetting(SnapshotSetting::Pattern, Pattern);
        world.setSetting(SnapshotSetting::Drives, Drives);
        world.setSetting(SnapshotSetting::Finished, "1");
        world.setSetting(SnapshotSetting::Total, "3");
        ASSERT_TRUE(FileLog::createTemplate(world.files().fileLog()));
    }

    const std::time_t day = localNoon(2026, 3, 10);
    SnapshotWorld world;
    RecordingWindow window;
    std::optional<SnapshotController> controller;
};

TEST_F(SnapshotControllerTest, WithoutABaselineTheWindowOffersStart)
{
    const SnapshotWindowState& state = openWindow().state();
    EXPECT_EQ(state.driveOnlyCaption, "C: Drive only");
    EXPECT_EQ(state.startCaption, "Start");
    EXPECT_TRUE(state.startEnabled);
    EXPECT_TRUE(state.scopeEnabled);
    EXPECT_TRUE(state.goBackVisible);
    EXPECT_FALSE(state.finishLaterVisible);
    EXPECT_EQ(state.countCaption, "Total files found:");
    EXPECT_EQ(state.activity.rfind("The Snapshot Utility can show you", 0), 0u);
    EXPECT_FALSE(controller->baselineWaits());
    EXPECT_EQ(window.state.startCaption, "Start") << "the window is shown what the controller holds";
}

// Only "0", "1" and "2" select a scope; "3" and "01" select none, so the stored value is matched
// whole.
TEST_F(SnapshotControllerTest, TheStoredPatternSelectsTheScope)
{
    const std::pair<const char*, std::optional<Scope>> cases[] = {
        {"", std::nullopt},  {"0", Scope::WindowsDirectory}, {"1", Scope::WindowsDrive}, {"2", Scope::AllDrives},
        {"3", std::nullopt}, {"01", std::nullopt},
    };
    for (const auto& [Pattern, scope] : cases) {
        world.setSetting(SnapshotSetting::Pattern, Pattern);
        EXPECT_EQ(openWindow().state().scope, scope) << '"' << Pattern << '"';
    }
}

TEST_F(SnapshotControllerTest, StartWithoutAScopeDoesNothingButSaySo)
{
    // Without a scope, start fails with a message that keeps its leading space. Nothing is shown
    // or written, Drop included.
    const platform::Status started = openWindow().clickStart();
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().message, " You must select a drive to search");
    EXPECT_TRUE(world.ui->shown.empty());
    EXPECT_EQ(world.setting(SnapshotSetting::Drop), "");
    EXPECT_TRUE(controller->state().goBackVisible);
    EXPECT_FALSE(isPresent(world.files().fileLog()));
}

TEST_F(SnapshotControllerTest, AMissingTemplateStopsTheRunBeforeAnythingChanges)
{
    // The check for the template comes before any change: the button still reads Start and no file
    // log exists.
    fs::remove(world.files().logTemplate());
    openWindow().selectScope(Scope::WindowsDirectory);
    const platform::Status started = controller->clickStart();
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().message, "The file Log.dat is missing");
    EXPECT_EQ(controller->state().startCaption, "Start");
    EXPECT_TRUE(controller->state().startEnabled);
    EXPECT_FALSE(isPresent(world.files().fileLog()));
}

TEST_F(SnapshotControllerTest, TheBaselineLogsTheScopeSavesItsStateAndEndsTheProgram)
{
    takeBaseline(Scope::WindowsDirectory);
    // The shut-down note comes first and the completion message last. Drives "1" is the one drive
    // of the machine, Date and Time are 10 and 8 characters, and Drop is "1" once the note has
    // been shown.
    EXPECT_EQ(world.ui->texts(), (std::vector<std::string>{std::string(ShutDownNote), std::string(BaselineDone)}));
    EXPECT_TRUE(world.ui->endRequested);
    EXPECT_EQ(world.setting(SnapshotSetting::Pattern), "0");
    EXPECT_EQ(world.setting(SnapshotSetting::Total), "3");
    EXPECT_EQ(world.setting(SnapshotSetting::Drives), "1");
    EXPECT_EQ(world.setting(SnapshotSetting::Date).size(), 10u);
    EXPECT_EQ(world.setting(SnapshotSetting::Time).size(), 8u);
    EXPECT_EQ(world.setting(SnapshotSetting::Drop), "1");

    EXPECT_NE(std::find(window.activities.begin(), window.activities.end(), "Reading and logging files in C:\\WINDOWS"),
              window.activities.end());
    const SnapshotWindowState& state = window.state;
    EXPECT_EQ(state.activity, "Finished");
    EXPECT_EQ(state.startCaption, "Finish");
    EXPECT_EQ(state.count, "3");
    EXPECT_FALSE(state.busy);
    EXPECT_FALSE(state.countLineVisible);

    // The file log holds one row per walked file, three here.
    auto log = FileLog::open(world.files().fileLog());
    ASSERT_TRUE(log) << log.error().describe();
    EXPECT_EQ(log->rowCount().value(), 3);
    EXPECT_TRUE(log->lookUp("C:\\windows\\system32\\kernel32.dll").value());
}

TEST_F(SnapshotControllerTest, TheShutDownNoteIsShownOnceEver)
{
    // With a Pattern stored, cancel logging still shows the note and ends the program. The later
    // baseline then shows only its completion message, because the note was already shown.
    world.setSetting(SnapshotSetting::Pattern, "0");
    openWindow();
    EXPECT_THROW(static_cast<void>(controller->clickCancelLogging()), ProgramEndRequested);
    EXPECT_EQ(world.ui->texts(), std::vector<std::string>{std::string(ShutDownNote)});
    takeBaseline(Scope::WindowsDirectory);
    EXPECT_EQ(world.ui->texts(), std::vector<std::string>{std::string(BaselineDone)});
}

TEST_F(SnapshotControllerTest, AWaitingBaselineOffersFinishAtTheNextOpening)
{
    takeBaseline(Scope::WindowsDrive);
    const std::string Date = world.setting(SnapshotSetting::Date);
    const std::string Time = world.setting(SnapshotSetting::Time);
    // The first opening leaves through Finish Later and the second through unload. Both must leave
    // the baseline waiting, so each later opening shows it again.
    for (int opening = 0; opening < 2; ++opening) {
        const SnapshotWindowState& state = openWindow().state();
        EXPECT_TRUE(controller->baselineWaits());
        EXPECT_EQ(state.startCaption, "Finish");
        EXPECT_EQ(state.countCaption, "Files Log:");
        EXPECT_EQ(state.count, world.setting(SnapshotSetting::Total));
        EXPECT_TRUE(state.finishLaterVisible);
        EXPECT_FALSE(state.scopeEnabled);
        EXPECT_FALSE(state.countLineVisible);
        EXPECT_EQ(state.scope, Scope::WindowsDrive);
        EXPECT_EQ(state.activity, "Files logged on " + Date + " at " + Time);
        // Finish Later, then Go Back: both keep the baseline.
        if (opening == 0)
            EXPECT_THROW(controller->finishLater(), ProgramEndRequested);
        else
            controller->unload();
        EXPECT_EQ(world.setting(SnapshotSetting::Finished), "1");
        EXPECT_TRUE(isPresent(world.files().fileLog()));
    }
}

TEST_F(SnapshotControllerTest, ABaselineCutShortIsThrownAwayAtTheNextOpening)
{
    // 300 more files make the walk yield enough times for the hook at the third yield to fire
    // mid-run.
    for (int i = 0; i < 300; ++i)
        world.file("C:\\windows\\many\\" + std::to_string(i) + ".txt", "x", day);
    openWindow().selectScope(Scope::WindowsDirectory);
    // The program ends in the middle of the walk (the process is closed, say).
    world.ui->hookAtYield = 3;
    world.ui->hook = [this] { world.ui->requestEnd(); };
    EXPECT_THROW(static_cast<void>(controller->clickStart()), ProgramEndRequested);
    // The cut-off walk leaves its file log, but Finished stays empty, so the next opening removes
    // the log and offers Start.
    EXPECT_TRUE(isPresent(world.files().fileLog()));
    EXPECT_EQ(world.setting(SnapshotSetting::Finished), "");

    EXPECT_EQ(openWindow().state().startCaption, "Start");
    EXPECT_FALSE(controller->baselineWaits());
    EXPECT_FALSE(isPresent(world.files().fileLog()));
}

TEST_F(SnapshotControllerTest, ALogThatNoCompleteBaselineOwnsGoes)
{
    struct Case {
        const char* Finished;
        bool logThere;
        bool waits;
    };
    // Only Finished "1" together with a present log counts as a waiting baseline. "x" and "" do
    // not, and in those cases the log is removed and Finished cleared.
    const Case cases[] = {{"", true, false}, {"x", true, false}, {"1", false, false}, {"1", true, true}};
    for (const Case& c : cases) {
        fakeBaseline("0", "1");
        world.setSetting(SnapshotSetting::Finished, c.Finished);
        if (!c.logThere)
            fs::remove(world.files().fileLog());
        openWindow();
        EXPECT_EQ(controller->baselineWaits(), c.waits) << c.Finished << c.logThere;
        EXPECT_EQ(isPresent(world.files().fileLog()), c.waits) << c.Finished << c.logThere;
        EXPECT_EQ(world.setting(SnapshotSetting::Finished), c.waits ? "1" : "") << c.Finished << c.logThere;
    }
}

TEST_F(SnapshotControllerTest, AChangedDriveCountIsQuestionedUnlessTheScopeIsTheWindowsFolder)
{
    struct Case {
        const char* Pattern;
        const char* Drives; // saved; the machine has 1
        std::optional<std::string_view> question;
        Answer answer;
        bool waits;
    };
    // The machine has one drive. "1"/"2" records more drives than now, so it asks the removed
    // question, and Yes keeps the baseline. "2"/"0" asks the added question. Pattern "0" never
    // asks, and an empty saved count asks the added question. Answering No gives the baseline up.
    const Case cases[] = {
        {"1", "2", DriveRemoved, Answer::Yes, true}, {"2", "0", DriveAdded, Answer::Yes, true},
        {"2", "2", DriveRemoved, Answer::No, false}, {"", "9", DriveRemoved, Answer::No, false},
        {"0", "5", std::nullopt, Answer::No, true},  {"1", "1", std::nullopt, Answer::No, true},
        {"1", "", DriveAdded, Answer::No, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Pattern) + " / " + c.Drives);
        fakeBaseline(c.Pattern, c.Drives);
        world.reopen();
        // One queued answer per case, taken by the drive question if it is asked.
        world.ui->answers = {c.answer};
        RecordingWindow shown;
        SnapshotController opened(*world.context, shown);
        opened.load();
        EXPECT_EQ(world.ui->texts(),
                  c.question ? std::vector<std::string>{std::string(*c.question)} : std::vector<std::string>{});
        EXPECT_EQ(opened.baselineWaits(), c.waits);
        EXPECT_EQ(opened.state().startCaption, c.waits ? "Finish" : "Start");
        EXPECT_EQ(isPresent(world.files().fileLog()), c.waits);
        EXPECT_EQ(world.setting(SnapshotSetting::Finished), c.waits ? "1" : "");
    }
}

TEST_F(SnapshotControllerTest, TheCommandLineKeepsABaselineWhoseDrivesChangedWithoutAsking)
{
    fakeBaseline("2", "4");
    // KeepBaseline skips the drive question: saved "4" drives against the machine's one still
    // keeps the baseline without a word.
    openWindow(SnapshotController::DriveQuestion::KeepBaseline);
    EXPECT_TRUE(world.ui->shown.empty());
    EXPECT_TRUE(controller->baselineWaits());
}

TEST_F(SnapshotControllerTest, CancelLoggingGivesAWaitingBaselineUpWithoutAsking)
{
    takeBaseline(Scope::WindowsDirectory);
    bool launcherStarted = false;
    openWindow();
    // The hook records that cancel logging restarts the launcher before the program ends.
    world.context->restartLauncher = [&] { launcherStarted = true; };
    EXPECT_THROW(static_cast<void>(controller->clickCancelLogging()), ProgramEndRequested);
    EXPECT_TRUE(world.ui->shown.empty());
    EXPECT_TRUE(launcherStarted);
    EXPECT_EQ(world.setting(SnapshotSetting::Finished), "");

    EXPECT_EQ(openWindow().state().startCaption, "Start");
    EXPECT_FALSE(isPresent(world.files().fileLog()));
}

TEST_F(SnapshotControllerTest, CancelLoggingDuringARunAsksFirst)
{
    for (int i = 0; i < 300; ++i)
        world.file("C:\\windows\\many\\" + std::to_string(i) + ".txt", "x", day);
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        openWindow().selectScope(Scope::WindowsDirectory);
        // Drop "1" keeps the shut-down note from being shown, so the cancel question is the first
        // text shown.
        world.setSetting(SnapshotSetting::Drop, "1");
        world.ui->answers = {answer};
        // The hook catches ProgramEndRequested itself, so the end surfaces from the walk's next
        // yield instead of the hook.
        world.ui->hookAtYield = 3;
        // The click comes in while the walk yields; the guard around its handler takes the end
        // of the program, and the run ends at its next yield.
        world.ui->hook = [this] {
            try {
                static_cast<void>(controller->clickCancelLogging());
            } catch (const ProgramEndRequested&) {
            }
        };
        EXPECT_THROW(static_cast<void>(controller->clickStart()), ProgramEndRequested);
        ASSERT_FALSE(world.ui->shown.empty());
        EXPECT_EQ(world.ui->shown.front().text, "Are you sure you want to cancel logging?");
        if (answer == Answer::No) {
            // Answering No lets the walk finish: Total 303 is the 300 added files plus the
            // fixture's 3.
            EXPECT_EQ(world.ui->texts().back(), BaselineDone) << "the run goes on to its end";
            EXPECT_EQ(world.setting(SnapshotSetting::Finished), "1");
            EXPECT_EQ(world.setting(SnapshotSetting::Total), "303");
        } else {
            EXPECT_EQ(world.ui->texts().size(), 1u);
            EXPECT_EQ(world.setting(SnapshotSetting::Finished), "");
        }
        // Removing the log and clearing Finished resets the world for the second pass.
        fs::remove(world.files().fileLog());
        world.setSetting(SnapshotSetting::Finished, "");
    }
}

TEST_F(SnapshotControllerTest, TheComparisonOpensTheReportWithTheCounts)
{
    // Trace: new.txt is added, win.ini grows from "x" to "longer", and arial.ttf is removed. That
    // gives 1 added, 1 modified and 1 deleted, and the report opens once.
    takeBaseline(Scope::WindowsDirectory);
    world.file("C:\\windows\\new.txt", "x", day);
    world.file("C:\\windows\\win.ini", "longer", day);
    fs::remove(world.hostPath("C:\\windows\\Fonts\\arial.ttf"));

    openWindow();
    const platform::Status finished = controller->clickStart();
    ASSERT_TRUE(finished) << finished.error().describe();
    EXPECT_EQ(window.reportsOpened, 1);
    EXPECT_TRUE(world.ui->shown.empty());
    EXPECT_FALSE(world.ui->endRequested);
    const SnapshotWindowState& state = window.state;
    EXPECT_TRUE(state.changeCountersVisible);
    EXPECT_EQ(state.Added, "1");
    EXPECT_EQ(state.Modifed, "1");
    EXPECT_EQ(state.Deleted, "1");
    EXPECT_EQ(state.activity, "Finished");
    EXPECT_TRUE(state.activityBold);
    EXPECT_FALSE(state.startEnabled);
    EXPECT_FALSE(state.cancelEnabled);
    EXPECT_NE(std::find(window.activities.begin(), window.activities.end(), "Searching for files in C:\\WINDOWS"),
              window.activities.end());
    // The comparison used the baseline up: Finished is cleared, Total is "0", the file log is gone
    // and the report stays.
    EXPECT_EQ(world.setting(SnapshotSetting::Finished), "");
    EXPECT_EQ(world.setting(SnapshotSetting::Total), "0");
    EXPECT_TRUE(isPresent(world.files().report()));
    EXPECT_FALSE(isPresent(world.files().fileLog()));
}

TEST_F(SnapshotControllerTest, AComparisonWithoutChangesSaysSoAndEndsTheProgram)
{
    takeBaseline(Scope::WindowsDirectory);
    openWindow();
    // Without changes the program ends after the notice, opens no report and still gives the
    // baseline up.
    EXPECT_THROW(static_cast<void>(controller->clickStart()), ProgramEndRequested);
    EXPECT_EQ(world.ui->texts(),
              std::vector<std::string>{"There are no changes made to the file system that has been searched."});
    EXPECT_EQ(window.reportsOpened, 0);
    EXPECT_FALSE(isPresent(world.files().report()));
    EXPECT_EQ(world.setting(SnapshotSetting::Finished), "");

    EXPECT_EQ(openWindow().state().startCaption, "Start");
}

TEST_F(SnapshotControllerTest, ARunThatFailsSaysWhyAndLeavesNoBaseline)
{
    // A folder where the file log belongs, and one that cannot be removed: the template cannot
    // be copied over it.
    fs::create_directories(world.files().fileLog() / "in the way");
    openWindow().selectScope(Scope::WindowsDirectory);
    const platform::Status started = controller->clickStart();
    ASSERT_FALSE(started);
    // The failure names the file log, and the window returns to a startable state with no baseline
    // stored.
    EXPECT_NE(started.error().describe().find("FileLog.dat"), std::string::npos) << started.error().describe();
    const SnapshotWindowState& state = controller->state();
    EXPECT_EQ(state.startCaption, "Start");
    EXPECT_TRUE(state.startEnabled);
    EXPECT_TRUE(state.scopeEnabled);
    EXPECT_FALSE(state.busy);
    EXPECT_EQ(world.setting(SnapshotSetting::Finished), "");
    EXPECT_FALSE(world.ui->endRequested);
}

// A comparison that fails takes nothing from the baseline: its removals from the file log are not
// committed, so the log is whole and the next "Finish" compares against all of it.
TEST_F(SnapshotControllerTest, AComparisonThatFailsSaysWhyAndKeepsTheBaseline)
{
    takeBaseline(Scope::WindowsDirectory);
    world.file("C:\\windows\\new.txt", "x", day);
    const std::string baseline = readFile(world.files().fileLog());
    // Every failed finish must leave the baseline waiting with its Total of 3. The program keeps
    // running, no report opens, and the button still reads Finish.
    const auto expectBaselineKept = [&](const platform::Status& finished, std::string_view why) {
        ASSERT_FALSE(finished);
        EXPECT_NE(finished.error().describe().find(why), std::string::npos) << finished.error().describe();
        EXPECT_TRUE(controller->baselineWaits());
        EXPECT_EQ(controller->state().startCaption, "Finish");
        EXPECT_FALSE(controller->state().busy);
        EXPECT_EQ(world.setting(SnapshotSetting::Finished), "1");
        EXPECT_EQ(world.setting(SnapshotSetting::Total), "3");
        EXPECT_FALSE(world.ui->endRequested);
        EXPECT_EQ(window.reportsOpened, 0);
    };

    // The report cannot take its place: the walk has removed rows by then.
    fs::create_directories(world.files().report() / "in the way");
    openWindow();
    expectBaselineKept(controller->clickStart(), "Snapshot.txt");
    EXPECT_EQ(readFile(world.files().fileLog()), baseline);
    fs::remove_all(world.files().report());

    // A file log that another program spoiled.
    writeFile(world.files().fileLog(), std::string(4096, 'x'));
    openWindow();
    expectBaselineKept(controller->clickStart(), "FileLog.dat: cannot read the file log");
    // With the log restored, finish reports just new.txt as added, which shows the failed attempts
    // removed nothing from the baseline.
    writeFile(world.files().fileLog(), baseline);

    openWindow();
    ASSERT_TRUE(controller->clickStart());
    EXPECT_EQ(window.state.Added, "1");
    EXPECT_EQ(window.state.Modifed, "0");
    EXPECT_EQ(window.state.Deleted, "0");
}

TEST_F(SnapshotControllerTest, ClosingTheWindowDuringARunEndsTheProgram)
{
    for (int i = 0; i < 300; ++i)
        world.file("C:\\windows\\many\\" + std::to_string(i) + ".txt", "x", day);
    openWindow().selectScope(Scope::WindowsDirectory);
    world.ui->hookAtYield = 3;
    // unload during the walk asks to end the program; the hook swallows that request, and the walk
    // ends at its next yield.
    world.ui->hook = [this] {
        try {
            controller->unload();
        } catch (const ProgramEndRequested&) {
        }
    };
    EXPECT_THROW(static_cast<void>(controller->clickStart()), ProgramEndRequested);
    // The run never stores a finished baseline nor shows its completion message.
    EXPECT_EQ(world.setting(SnapshotSetting::Finished), "");
    EXPECT_NE(world.ui->texts().back(), BaselineDone);
}

TEST_F(SnapshotControllerTest, ClicksThatReachTheWindowDuringARunChangeNothing)
{
    for (int i = 0; i < 300; ++i)
        world.file("C:\\windows\\many\\" + std::to_string(i) + ".txt", "x", day);
    openWindow().selectScope(Scope::WindowsDirectory);
    world.ui->hookAtYield = 3;
    platform::Status secondStart = platform::Error{"not clicked"};
    // A second start and a scope change arrive mid-walk. The start reports success without
    // starting anything, and the scope stays as first chosen.
    world.ui->hook = [&] {
        secondStart = controller->clickStart();
        controller->selectScope(Scope::AllDrives);
    };
    EXPECT_THROW(static_cast<void>(controller->clickStart()), ProgramEndRequested);
    EXPECT_TRUE(secondStart);
    EXPECT_EQ(world.ui->texts(), (std::vector<std::string>{std::string(ShutDownNote), std::string(BaselineDone)}));
    // The walk counted all 303 files, and Pattern "0" is the Windows-folder scope first chosen.
    EXPECT_EQ(world.setting(SnapshotSetting::Total), "303");
    EXPECT_EQ(world.setting(SnapshotSetting::Pattern), "0");
}

TEST_F(SnapshotControllerTest, OpeningTheWindowWritesNothingThatIsAlreadyStored)
{
    takeBaseline(Scope::WindowsDrive);
    openWindow();
    EXPECT_TRUE(controller->baselineWaits());
    // Opening on a waiting baseline and unloading rewrite no setting that already holds its value.
    EXPECT_FALSE(world.opened->registry().hasChanges());
    controller->unload();
    EXPECT_FALSE(world.opened->registry().hasChanges());
}

class AllDrivesTest : public SnapshotControllerTest {
  protected:
    // Adds a D: drive of kind "hd" and an E: drive of kind "cdrom" to the machine's C:.
    AllDrivesTest() : SnapshotControllerTest({{'d', "hd"}, {'e', "cdrom"}}) {}
};

TEST_F(AllDrivesTest, EveryFixedDriveIsWalkedInTurn)
{
    world.file("D:\\data\\d.txt", "x", day);
    world.file("E:\\setup\\e.txt", "x", day);
    takeBaseline(Scope::AllDrives);
    // Drives "3" counts all three drives, yet only C: and D: are walked, and the file on E: is not
    // logged.
    EXPECT_EQ(world.setting(SnapshotSetting::Drives), "3");
    const auto shows = [this](std::string_view activity) {
        return std::find(window.activities.begin(), window.activities.end(), activity) != window.activities.end();
    };
    EXPECT_TRUE(shows("Reading and logging files on drive C:"));
    EXPECT_TRUE(shows("Reading and logging files on drive D:"));
    EXPECT_FALSE(shows("Reading and logging files on drive E:"));

    auto log = FileLog::open(world.files().fileLog());
    ASSERT_TRUE(log) << log.error().describe();
    EXPECT_TRUE(log->lookUp("D:\\data\\d.txt").value());
    EXPECT_TRUE(log->lookUp("C:\\windows\\win.ini").value());
    EXPECT_FALSE(log->lookUp("E:\\setup\\e.txt").value());
}

} // namespace
