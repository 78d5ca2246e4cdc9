/*
 * Drives ReportController through a SnapshotWorld, where world.ui records each message shown and
 * replies from a queue of answers, with RecordingReportWindow as the view. Each test starts with a
 * report file and a zero Total setting in place and load() already called. The tests then check
 * what exit, viewReport and activate ask, write, delete and launch. On exit the controller either
 * saves and clears the snapshot away, or keeps the window open when the user chooses to go back.
 */
#include "snapshot/ReportController.h"

#include "SnapshotWorld.h"
#include "snapshot/FileLog.h"
#include "snapshot/SavedReport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::snapshot;
using namespace kestrova::snapshot::testing;
using namespace kestrova::testing;
using system::Answer;
namespace fs = std::filesystem;

namespace {

// The report text that saved copies are compared against byte for byte.
constexpr std::string_view ReportText =
    "   Report as of 2026-03-10 12:00:00\r\n\r\n>>>>>>>Files that have been added\r\n";

// Records only the last suggested name and whether the window was told to close.
class RecordingReportWindow final : public ReportWindowView {
  public:
    void setReportName(std::string_view name) override { reportName = name; }
    void closeReport() override { closed = true; }

    std::string reportName;
    bool closed = false;
};

// Notepad's stand-in, which keeps what it was started with.
struct NotepadStarts {
    // Holds one entry per start, in order, for both the arguments and the show style.
    std::vector<std::vector<std::string>> arguments;
    std::vector<int> showStyles;
};

class ReportWindowTest : public ::testing::Test {
  protected:
    ReportWindowTest()
    {
        // The report exists before load(), so the controller finds it and suggests a name as the
        // fixture is built.
        world.file(std::string(ApplicationFolderPath) + "\\Snapshot.txt", ReportText, std::time(nullptr));
        world.setSetting(SnapshotSetting::Total, "0");
        controller.load();
    }

    void installNotepad()
    {
        world.machine.file("C:\\windows\\notepad.exe", "MZ");
        // The callback registered for notepad.exe records each start and returns 0 instead of
        // running anything.
        world.opened->launcher().registerProgram("notepad.exe",
                                                 [this](const std::vector<std::string>& arguments, int showStyle) {
                                                     notepad.arguments.push_back(arguments);
                                                     notepad.showStyles.push_back(showStyle);
                                                     return 0;
                                                 });
    }

    // The snapshot is cleared away and the window gone.
    void expectCleanedUp()
    {
        // Clean-up means the window closed, the report file is gone, Finished is empty and Total
        // is back to "0".
        EXPECT_TRUE(window.closed);
        EXPECT_FALSE(isPresent(world.files().report()));
        EXPECT_EQ(world.setting(SnapshotSetting::Finished), "");
        EXPECT_EQ(world.setting(SnapshotSetting::Total), "0");
    }

    SnapshotWorld world;
    RecordingReportWindow window;
    // Declared after world and window because it is built from both, and member order sets
    // construction order.
    ReportController controller{*world.context, window};
    NotepadStarts notepad;
};

TEST_F(ReportWindowTest, SuggestsTodaysNameAsMonthDayYear)
{
    // load() in the constructor already passed the suggested name to the window, and that name is
    // what DefaultReportName gives for the current time.
    EXPECT_EQ(window.reportName, controller.DefaultReportName());
    EXPECT_EQ(controller.DefaultReportName(), DefaultReportName(std::time(nullptr)));
}

TEST_F(ReportWindowTest, ExitSavesAndClearsAccordingToTheNameAndTheAnswers)
{
    struct Case {
        const char* name;
        std::string typed; // "*" stands for the suggested name
        std::vector<Answer> answers;
        std::vector<std::string> questions;
        bool saved;
        bool closed;
    };
    const std::string asSuggested = "Do you want to save this report as ";
    const std::string noName = "You did not enter a file name to save the report as. Do you wish to save this report?";
    const std::string saveAtAll = "Do you want to save this report?";
    // A typed name saves without a question, while the suggested name needs a Yes. Refusing the
    // suggested name leads to a second question, where Yes returns to the window and No closes
    // without saving. An empty name asks once, and Yes returns to the window.
    const Case cases[] = {
        {"a typed name is saved without a question", "before install.txt", {}, {}, true, true},
        {"the suggested name is confirmed first", "*", {Answer::Yes}, {asSuggested + "*"}, true, true},
        {"the suggested name refused, then back to the window",
         "*",
         {Answer::No, Answer::Yes},
         {asSuggested + "*", saveAtAll},
         false,
         false},
        {"the suggested name refused, then not saved",
         "*",
         {Answer::No, Answer::No},
         {asSuggested + "*", saveAtAll},
         false,
         true},
        {"no name, back to the window", "", {Answer::Yes}, {noName}, false, false},
        {"no name, not saved", "", {Answer::No}, {noName}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the report, empties the reports folder and the recorded messages, and
        // queues its own answers, so no case sees another's state.
        world.file(std::string(ApplicationFolderPath) + "\\Snapshot.txt", ReportText, std::time(nullptr));
        fs::remove_all(world.files().reports());
        world.ui->shown.clear();
        world.ui->answers.assign(c.answers.begin(), c.answers.end());
        window.closed = false;
        const std::string typed = c.typed == "*" ? controller.DefaultReportName() : c.typed;

        controller.exit(typed);

        std::vector<std::string> expected;
        for (std::string question : c.questions) {
            // A trailing * in an expected question is replaced by the suggested name.
            if (question.ends_with('*'))
                question = question.substr(0, question.size() - 1) + controller.DefaultReportName();
            expected.push_back(question);
        }
        EXPECT_EQ(world.ui->texts(), expected);
        EXPECT_EQ(isPresent(world.files().reports() / typed), c.saved && !typed.empty());
        if (c.saved) {
            EXPECT_EQ(readFile(world.files().reports() / typed), ReportText);
        }
        EXPECT_EQ(window.closed, c.closed);
        // The report file is gone exactly when the window closed, so staying open keeps it for
        // another try.
        EXPECT_EQ(isPresent(world.files().report()), !c.closed);
    }
}

TEST_F(ReportWindowTest, ATakenNameIsRefusedAndTheWindowStays)
{
    // An existing file under the typed name is not replaced and the window stays open. A second
    // exit with a free name then saves and cleans up.
    world.machine.file(std::string(ApplicationFolderPath) + "\\Reports\\mine.txt", "an earlier report");
    controller.exit("mine.txt");
    EXPECT_EQ(world.ui->texts(),
              std::vector<std::string>{"A file with this name already exists, enter a new file name."});
    EXPECT_EQ(readFile(world.files().reports() / "mine.txt"), "an earlier report");
    EXPECT_FALSE(window.closed);
    EXPECT_TRUE(isPresent(world.files().report()));

    controller.exit("mine (2).txt");
    EXPECT_EQ(readFile(world.files().reports() / "mine (2).txt"), ReportText);
    expectCleanedUp();
}

TEST_F(ReportWindowTest, ANameThatWouldLeaveTheReportsFolderIsRefused)
{
    // Names containing a separator or ".." are refused with the ask-again message. Each place an
    // escape could land is checked to be free of a written file.
    for (const char* name : {"..\\..\\windows\\win.ini", "../escape.txt", ".."}) {
        world.ui->shown.clear();
        controller.exit(name);
        ASSERT_EQ(world.ui->shown.size(), 1u) << name;
        EXPECT_NE(world.ui->shown[0].text.find("enter a new file name"), std::string::npos) << name;
        EXPECT_FALSE(window.closed) << name;
    }
    EXPECT_FALSE(isPresent(world.hostPath("C:\\windows\\win.ini")));
    EXPECT_FALSE(isPresent(world.files().appDir() / "escape.txt"));
    EXPECT_FALSE(isPresent(world.files().appDir().parent_path() / "escape.txt"));
}

TEST_F(ReportWindowTest, ExitWithoutAReportOnlyClearsUp)
{
    // Without a report, no question is asked, and the file log created here is removed as part of
    // clean-up.
    fs::remove(world.files().report());
    world.setSetting(SnapshotSetting::Finished, "1");
    ASSERT_TRUE(FileLog::createTemplate(world.files().fileLog()));
    controller.exit("");
    EXPECT_TRUE(world.ui->shown.empty());
    EXPECT_FALSE(isPresent(world.files().fileLog()));
    expectCleanedUp();
}

TEST_F(ReportWindowTest, ViewOpensTheReportInNotepad)
{
    installNotepad();
    controller.viewReport();
    EXPECT_TRUE(world.ui->shown.empty());
    ASSERT_EQ(notepad.arguments.size(), 1u);
    EXPECT_EQ(notepad.arguments[0], std::vector<std::string>{std::string(ApplicationFolderPath) + "\\Snapshot.txt"});
    // notepad.exe gets the report's Windows path as its only argument and is shown maximized with
    // focus.
    EXPECT_EQ(notepad.showStyles[0], system::MaximizedFocus);
}

TEST_F(ReportWindowTest, ViewSaysWhatIsMissing)
{
    // A missing notepad.exe is reported first. Once it is installed, a missing report gets its own
    // message and nothing is launched.
    controller.viewReport();
    EXPECT_EQ(world.ui->texts(), std::vector<std::string>{"The file Notepad.exe is not in the Windows folder"});

    installNotepad();
    fs::remove(world.files().report());
    world.ui->shown.clear();
    controller.viewReport();
    EXPECT_EQ(world.ui->texts(), std::vector<std::string>{"There is no file to view, no changes have been found."});
    EXPECT_TRUE(notepad.arguments.empty());
}

TEST_F(ReportWindowTest, ActivationWithoutAReportEndsTheProgram)
{
    // With a report present, activation shows nothing. Without one, it shows a message, requests
    // the end of the program and throws ProgramEndRequested.
    controller.activate();
    EXPECT_TRUE(world.ui->shown.empty());

    fs::remove(world.files().report());
    EXPECT_THROW(controller.activate(), system::ProgramEndRequested);
    EXPECT_EQ(world.ui->texts(), std::vector<std::string>{"No changes made"});
    EXPECT_TRUE(world.ui->endRequested);
}

} // namespace
