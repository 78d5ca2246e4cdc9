/*
 * Tests SavedReportsController, the window that lists saved reports, using a SnapshotWorld and
 * RecordingReportsWindow as the view. activate lists the report files in the reports folder, or
 * with none shows a message and returns to the main window. deleteReport and viewReport act only
 * on listed names, and pointerMoved decides how the action panel is highlighted. The view records
 * the list, the last highlight and, in steps, each hide and main-window call in order.
 */
#include "snapshot/SavedReportsController.h"

#include "SnapshotWorld.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::snapshot;
using namespace kestrova::snapshot::testing;
using system::Answer;
namespace fs = std::filesystem;

namespace {

class RecordingReportsWindow final : public SavedReportsView {
  public:
    void showReports(const std::vector<std::string>& names) override { reportNames = names; }
    void showHighlight(const ActionHighlight& shown) override { highlight = shown; }
    void hideWindow() override { steps.push_back("hide"); }
    void showMainWindow() override { steps.push_back("main"); }

    std::vector<std::string> reportNames;
    std::optional<ActionHighlight> highlight;
    std::vector<std::string> steps;
};

class SavedReportsWindowTest : public ::testing::Test {
  protected:
    // Puts a file straight into the reports folder rather than going through the real save.
    void saveReport(std::string_view name)
    {
        world.machine.file(std::string(ApplicationFolderPath) + "\\Reports\\" + std::string(name));
    }

    SnapshotWorld world;
    RecordingReportsWindow window;
    SavedReportsController controller{*world.context, window};
};

TEST_F(SavedReportsWindowTest, WithoutReportsTheWindowLeadsBackToTheMainWindow)
{
    for (const bool folderThere : {false, true}) {
        if (folderThere) {
            // On the second pass, a subfolder and a dot-named file are present, but they still
            // count as no reports.
            fs::create_directories(world.files().reports() / "a folder");
            world.machine.file(std::string(ApplicationFolderPath) + "\\Reports\\.hidden");
        }
        world.ui->shown.clear();
        window.steps.clear();
        controller.activate();
        EXPECT_EQ(world.ui->texts(), std::vector<std::string>{"There are no saved reports to view."});
        // The window hides itself first, and then the main window is shown.
        EXPECT_EQ(window.steps, (std::vector<std::string>{"hide", "main"}));
        EXPECT_TRUE(window.reportNames.empty());
    }
}

TEST_F(SavedReportsWindowTest, ListsEveryReportByNameAndResetsTheHighlight)
{
    for (const char* name : {"b.txt", "A report", "03072026.txt", "c"})
        saveReport(name);
    controller.activate();
    EXPECT_TRUE(world.ui->shown.empty());
    // Names are listed sorted, not in the order they were created.
    EXPECT_EQ(window.reportNames, (std::vector<std::string>{"03072026.txt", "A report", "b.txt", "c"}));
    // Activation also sends a highlight with every part off.
    ASSERT_TRUE(window.highlight);
    EXPECT_FALSE(window.highlight->panelLit);
    EXPECT_FALSE(window.highlight->labelsBlack);
    EXPECT_FALSE(window.highlight->boldAction);
}

TEST_F(SavedReportsWindowTest, DeleteAsksAndKeepsTheWindowOpenWhenTheLastOneGoes)
{
    saveReport("only.txt");
    controller.activate();
    // No keeps the file and the list. Yes then deletes the file and empties the list without
    // hiding the window.
    world.ui->answers = {Answer::No};
    controller.deleteReport("only.txt");
    EXPECT_EQ(world.ui->texts(), std::vector<std::string>{"Delete the record only.txt?"});
    EXPECT_TRUE(isPresent(world.files().reports() / "only.txt"));
    EXPECT_EQ(window.reportNames, std::vector<std::string>{"only.txt"});

    world.ui->answers = {Answer::Yes};
    controller.deleteReport("only.txt");
    EXPECT_FALSE(isPresent(world.files().reports() / "only.txt"));
    EXPECT_TRUE(window.reportNames.empty());
    EXPECT_TRUE(window.steps.empty());
}

TEST_F(SavedReportsWindowTest, OnlyAListedReportIsViewedOrDeleted)
{
    saveReport("kept.txt");
    // A file one level above the reports folder is what the escaping names would reach.
    world.machine.file(std::string(ApplicationFolderPath) + "\\Badfile.sfc", "exceptions");
    world.machine.file("C:\\windows\\notepad.exe", "MZ");
    int notepadStarts = 0;
    world.opened->launcher().registerProgram("notepad.exe", [&](const std::vector<std::string>&, int) {
        ++notepadStarts;
        return 0;
    });
    controller.activate();
    // Yes answers are queued so that any confirmation would go ahead. Nothing being shown proves
    // each name was turned away before a question was asked.
    world.ui->answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    for (const char* name : {"", "..\\Badfile.sfc", "../Badfile.sfc", "missing.txt"}) {
        controller.deleteReport(name);
        controller.viewReport(name);
    }
    EXPECT_TRUE(world.ui->shown.empty());
    EXPECT_EQ(notepadStarts, 0);
    EXPECT_TRUE(isPresent(world.files().appDir() / "Badfile.sfc"));
}

TEST_F(SavedReportsWindowTest, ViewOpensTheReportInNotepad)
{
    saveReport("before install");
    world.machine.file("C:\\windows\\notepad.exe", "MZ");
    std::vector<std::string> opened;
    int showStyle = -1;
    world.opened->launcher().registerProgram("notepad.exe", [&](const std::vector<std::string>& arguments, int style) {
        opened = arguments;
        showStyle = style;
        return 0;
    });
    controller.activate();
    controller.viewReport("before install");
    // The expected argument spells the reports folder in lower case.
    EXPECT_EQ(opened, std::vector<std::string>{std::string(ApplicationFolderPath) + "\\reports\\before install"});
    EXPECT_EQ(showStyle, system::MaximizedFocus);
}

TEST_F(SavedReportsWindowTest, AReportsUndoAndRedoFilesAreListedAndDeletedWithIt)
{
    // Undo and redo files named after a listed report are hidden and deleted with it.
    // lone.undo.reg has no matching report, so it is listed as a report itself.
    for (const char* name : {"install.txt", "install.txt.undo.reg", "install.txt.redo.reg", "lone.undo.reg"})
        saveReport(name);
    controller.activate();
    EXPECT_EQ(window.reportNames, (std::vector<std::string>{"install.txt", "lone.undo.reg"}));
    world.ui->answers.push_back(Answer::Yes);
    controller.deleteReport("install.txt");
    EXPECT_EQ(window.reportNames, std::vector<std::string>{"lone.undo.reg"});
    for (const char* gone : {"install.txt", "install.txt.undo.reg", "install.txt.redo.reg"})
        EXPECT_FALSE(isPresent(world.files().reports() / gone)) << gone;
}

TEST_F(SavedReportsWindowTest, BackShowsTheMainWindow)
{
    saveReport("r.txt");
    controller.activate();
    controller.back();
    EXPECT_EQ(window.steps, (std::vector<std::string>{"hide", "main"}));
}

TEST_F(SavedReportsWindowTest, TheActionUnderThePointerLightsUp)
{
    using Kind = PointerPlace::Kind;
    struct Case {
        PointerPlace place;
        bool panelLit;
        bool labelsBlack;
        std::optional<ReportAction> bold;
    };
    // Over an action, the panel lights, the labels turn black and that action is bold. Over the
    // panel itself nothing is bold, and elsewhere everything is off.
    const Case cases[] = {
        {{Kind::Action, ReportAction::View}, true, true, ReportAction::View},
        {{Kind::Action, ReportAction::Delete}, true, true, ReportAction::Delete},
        {{Kind::Action, ReportAction::Back}, true, true, ReportAction::Back},
        {{Kind::Panel}, true, true, std::nullopt},
        {{Kind::Elsewhere}, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        controller.pointerMoved(c.place);
        ASSERT_TRUE(window.highlight);
        EXPECT_EQ(window.highlight->panelLit, c.panelLit);
        EXPECT_EQ(window.highlight->labelsBlack, c.labelsBlack);
        EXPECT_EQ(window.highlight->boldAction, c.bold);
    }
}

} // namespace
