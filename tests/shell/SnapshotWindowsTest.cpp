/*
 * Tests drive the snapshot screens of the shell through their widgets, on a test machine folder.
 * The screens covered are the search window, the report window it opens after a comparison, and
 * the saved reports window. Each start() opens that folder, builds a ShellApplication with a
 * scripted prompter and starts it, so messages are recorded rather than waited on. Calling start()
 * again begins a new run on whatever files and settings the previous run left behind. Helpers find
 * controls by object name, read their texts and the Kestrova/Control settings, and map
 * program-folder paths to host paths.
 */
#include "shell/ReportWindow.h"
#include "shell/MainWindow.h"
#include "shell/SavedReportsWindow.h"
#include "shell/SnapshotWindow.h"
#include "shell/ShellApplication.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <string>
#include <vector>

using namespace kestrova;
using namespace kestrova::shell;
using kestrova::testing::click;
namespace fs = std::filesystem;

namespace {

// Windows path of the program folder; programFile and the saved-report setup build their paths
// under it.
constexpr const char* ProgramFolder = R"(C:\Program Files\NT Kestrova)";
// Expected message texts, compared character for character with what the prompter records.
const std::string ShutDownNote =
    "The snapshot utility will automatically shut down after it has finished logging files.";
const std::string BaselineDone =
    "Snapshot has finished storing information about your file system. When you restart Snapshot you can find out "
    "what changes have been made to the file system by clicking on FINISH.";

class SnapshotWindowsTest : public ::testing::Test {
  protected:
    // Machine files written here stay in the folder for the whole test, so every run started by
    // start() sees them.
    SnapshotWindowsTest()
    {
        // C: counts as a hard drive whatever file system holds the test's folder.
        machine.systemReg("[Software\\\\Wine\\\\Drives]\n\"c:\"=\"hd\"\n");
        machine.file(R"(C:\windows\win.ini)", "[windows]");
    }

    // Widgets can only be built once a Qt application object exists.
    void SetUp() override { kestrova::testing::ensureQtApplication(); }
    // Ends whatever run the test left open, the same way start() ends one before beginning the
    // next.
    void TearDown() override { endRun(); }

    // A run of the program as the launcher starts it, on the machine as the last run left it.
    void start()
    {
        // Only one ShellApplication is alive at a time, and the new run must see what the old one
        // saved when it ended.
        endRun();
        auto machineOpened = platform::Machine::open(machine.folder());
        ASSERT_TRUE(machineOpened.ok()) << machineOpened.error().describe();
        opened = std::move(machineOpened).value();
        shell = std::make_unique<ShellApplication>(*opened, true, "");
        // Scripting the prompter before start() means messages shown during startup are recorded
        // in its shown list too.
        shell->prompter().script();
        shell->start();
        mainWindow = shell->mainWindow();
        ASSERT_NE(mainWindow, nullptr);
    }
    void endRun()
    {
        // Destroying the shell may post deleteLater calls, and the test runs no event loop, so the
        // DeferredDelete events are sent here to run them now.
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Cleared so no helper keeps using a window pointer taken from the ended run.
        mainWindow = nullptr;
    }

    // "Take a snapshot of your file system".
    SnapshotWindow* openSearch()
    {
        // Clicks the main window's entry; the search window is then looked up by object name among
        // the main window's children.
        click(control("takeSnapshot"));
        auto* search = mainWindow->findChild<SnapshotWindow*>("snapshotWindow");
        EXPECT_NE(search, nullptr);
        return search;
    }

    // Finds a widget by object name under window, or under the main window when window is null. A
    // missing control records a non-fatal failure naming it and yields null.
    template <class Widget = QWidget> Widget* control(const char* name, const QWidget* window = nullptr)
    {
        auto* found = (window ? window : mainWindow)->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name, const QWidget* window)
    {
        // Push and radio buttons report their own caption; any other control is read as a QLabel.
        if (auto* button = qobject_cast<QAbstractButton*>(control(name, window)))
            return button->text();
        return control<QLabel>(name, window)->text();
    }
    std::string setting(const char* key) { return shell->services().settings.ReadSetting("Kestrova", "Control", key); }
    // Reads the current shell's prompter, so messages from an earlier run are not included.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : shell->prompter().shown)
            texts.push_back(shown.text);
        return texts;
    }
    // For example, "FileLog.dat" becomes C:\Program Files\NT Kestrova\FileLog.dat before hostPath
    // maps it into the test folder.
    fs::path programFile(const std::string& name) const
    {
        return machine.hostPath(std::string(ProgramFolder) + "\\" + name);
    }

    kestrova::testing::TestMachine machine;
    // Declared before shell, so it is destroyed after it; the shell is built over this Machine.
    std::unique_ptr<platform::Machine> opened;
    std::unique_ptr<ShellApplication> shell;
    MainWindow* mainWindow = nullptr;
};

} // namespace

TEST_F(SnapshotWindowsTest, TheSnapshotEntryOpensSearchInTheMainWindowsPlaceAndGoBackReturns)
{
    start();
    SnapshotWindow* search = openSearch();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible());
    EXPECT_FALSE(mainWindow->isVisible());
    EXPECT_EQ(search->windowTitle(), "NT Kestrova");
    EXPECT_EQ(text("startButton", search), "Start");
    // The four leading spaces are part of the expected label text.
    EXPECT_EQ(text("title", search), "    SnapShot");
    EXPECT_EQ(text("windowsFolderScope", search), "Windows Directory");
    EXPECT_EQ(text("systemDriveScope", search), "C: Drive only");
    EXPECT_EQ(text("allDrivesScope", search), "All local Hard drives");
    EXPECT_TRUE(control("scopeFrame", search)->isEnabled());
    // On a fresh machine no scope starts out selected.
    for (const char* option : {"windowsFolderScope", "systemDriveScope", "allDrivesScope"})
        EXPECT_FALSE(control<QRadioButton>(option, search)->isChecked()) << option;
    EXPECT_TRUE(control("goBackButton", search)->isVisible()) << "Go Back";
    EXPECT_FALSE(control("finishLaterButton", search)->isVisible()) << "Finish Later";
    EXPECT_FALSE(control("deletedCaption", search)->isVisible()) << "change counters";

    // Without a scope there is no run: the user is told, and the window stays as it was.
    control<QPushButton>("startButton", search)->click();
    // The leading space belongs to the message text.
    EXPECT_EQ(messages(), std::vector<std::string>{" You must select a drive to search"});
    EXPECT_TRUE(control("goBackButton", search)->isVisible());

    // Only one scope shows selected at a time, and the choice is kept.
    control<QRadioButton>("allDrivesScope", search)->click();
    control<QRadioButton>("systemDriveScope", search)->click();
    EXPECT_FALSE(control<QRadioButton>("allDrivesScope", search)->isChecked());
    EXPECT_TRUE(control<QRadioButton>("systemDriveScope", search)->isChecked());
    // The C: drive choice, the second of the three options, is stored as "1".
    EXPECT_EQ(setting("Pattern"), "1");

    control<QPushButton>("goBackButton", search)->click();
    EXPECT_FALSE(search->isVisible());
    EXPECT_TRUE(mainWindow->isVisible());
    // Go Back only swaps the windows back; the run carries on.
    EXPECT_FALSE(shell->hasEnded());
}

TEST_F(SnapshotWindowsTest, ABaselineEndsTheProgramAndTheNextRunReportsTheChangeAndFilesTheReport)
{
    start();
    SnapshotWindow* search = openSearch();
    ASSERT_NE(search, nullptr);
    control<QRadioButton>("windowsFolderScope", search)->click();
    control<QPushButton>("startButton", search)->click();
    // A baseline run ends the program straight away with exit code 0, after showing the shutdown
    // note and then the completion message.
    EXPECT_TRUE(shell->hasEnded());
    EXPECT_EQ(shell->exitCode(), 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{ShutDownNote, BaselineDone}));
    // The Finished flag and FileLog.dat are what the next run finds to compare against.
    EXPECT_EQ(setting("Finished"), "1");
    EXPECT_TRUE(fs::exists(programFile("FileLog.dat")));

    // The next run offers the comparison with the waiting baseline.
    start();
    EXPECT_EQ(setting("Finished"), "1") << "saved at the end of the last run";
    search = openSearch();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(text("startButton", search), "Finish");
    EXPECT_TRUE(control("finishLaterButton", search)->isVisible()) << "Finish Later";
    // The scope is fixed to the baseline's choice: it is shown checked but cannot be changed.
    EXPECT_FALSE(control("scopeFrame", search)->isEnabled());
    EXPECT_TRUE(control<QRadioButton>("windowsFolderScope", search)->isChecked());
    EXPECT_EQ(text("countCaption", search), "Files Log:");
    EXPECT_TRUE(text("activity", search).startsWith("Files logged on ")) << text("activity", search).toStdString();

    // Added under the logged folder after the baseline, so the comparison has exactly one
    // addition.
    machine.file(R"(C:\windows\added.txt)", "new");
    control<QPushButton>("startButton", search)->click();
    // If the run ended, the last message shown explains why.
    ASSERT_FALSE(shell->hasEnded()) << (messages().empty() ? "" : messages().back());
    auto* report = search->reportWindow();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    EXPECT_FALSE(search->isVisible());
    EXPECT_FALSE(mainWindow->isVisible());
    EXPECT_EQ(report->windowTitle(), "NT Kestrova");
    EXPECT_EQ(text("prompt", report), "Save this report as:");
    EXPECT_EQ(text("viewButton", report), "View");
    EXPECT_EQ(text("exitButton", report), "Exit");
    // isHidden checks the widget's own flag; isVisible would be false here because the search
    // window itself is hidden.
    EXPECT_FALSE(control("addedCount", search)->isHidden()) << "change counters";
    EXPECT_EQ(text("addedCount", search), "1") << "one file added";
    EXPECT_TRUE(control<QLineEdit>("reportName", report)->text().endsWith(".txt"));
    // The report is written to Snapshot.txt before the user has chosen a name.
    const fs::path reportFile = programFile("Snapshot.txt");
    ASSERT_TRUE(fs::exists(reportFile));
    const std::string reportText = kestrova::testing::fileText(reportFile);
    EXPECT_NE(reportText.find("added.txt"), std::string::npos) << reportText;

    // Exit with a typed name files the report away and clears the snapshot.
    auto* name = control<QLineEdit>("reportName", report);
    // Selecting everything and then inserting replaces the text the way typing would, so the line
    // edit registers an edit.
    name->selectAll();
    name->insert("mine.txt");
    control<QPushButton>("exitButton", report)->click();
    const fs::path saved = programFile(R"(Reports\mine.txt)");
    ASSERT_TRUE(fs::exists(saved));
    // The saved copy names the undo and redo files saved beside it.
    std::string savedText = reportText;
    for (const char* kind : {"undo", "redo"}) {
        const std::string own = std::string("NT Kestrova\\Snapshot.") + kind + ".reg";
        savedText.replace(savedText.find(own), own.size(),
                          std::string("NT Kestrova\\Reports\\mine.txt.") + kind + ".reg");
        EXPECT_TRUE(fs::exists(programFile(std::string("Reports\\mine.txt.") + kind + ".reg"))) << kind;
    }
    EXPECT_EQ(kestrova::testing::fileText(saved), savedText);
    // Filing removes the working report and the file log, empties Finished and resets Total to
    // "0".
    EXPECT_FALSE(fs::exists(reportFile));
    EXPECT_FALSE(fs::exists(programFile("FileLog.dat")));
    EXPECT_EQ(setting("Finished"), "");
    EXPECT_EQ(setting("Total"), "0");
    EXPECT_FALSE(report->isVisible());
    EXPECT_TRUE(mainWindow->isVisible());
    // The entry stays disabled for the rest of the run.
    EXPECT_FALSE(control("takeSnapshot")->isEnabled()) << "no second snapshot in this run";
    EXPECT_FALSE(shell->hasEnded());

    // "View saved snapshots" lists it; Delete, answered Yes, removes it.
    ASSERT_TRUE(control("viewSavedSnapshots")->isEnabled());
    click(control("viewSavedSnapshots"));
    auto* savedReports = mainWindow->findChild<SavedReportsWindow*>("savedReportsWindow");
    ASSERT_NE(savedReports, nullptr);
    EXPECT_TRUE(savedReports->isVisible());
    EXPECT_FALSE(mainWindow->isVisible());
    EXPECT_EQ(text("prompt", savedReports), "Select a change file that SnapShot saved");
    auto* list = control<QListWidget>("reportList", savedReports);
    // Only mine.txt is in Reports, and the list shows bare file names.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "mine.txt");

    // Delete without a selection does nothing; with one it asks first.
    click(control("deleteAction", savedReports));
    EXPECT_TRUE(fs::exists(saved));
    list->setCurrentRow(0);
    // The scripted Yes is consumed by the confirmation that the next delete asks.
    shell->prompter().scriptedAnswers = {system::Answer::Yes};
    click(control("deleteAction", savedReports));
    EXPECT_EQ(messages().back(), "Delete the record mine.txt?");
    EXPECT_FALSE(fs::exists(saved));
    EXPECT_EQ(list->count(), 0);

    click(control("backAction", savedReports));
    EXPECT_FALSE(savedReports->isVisible());
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_FALSE(shell->hasEnded());
}

TEST_F(SnapshotWindowsTest, TheSavedReportsActionsLightUpUnderThePointer)
{
    // Gives the saved reports window a report to list.
    machine.file(std::string(ProgramFolder) + R"(\Reports\old.txt)", "report");
    start();
    click(control("viewSavedSnapshots"));
    auto* window = mainWindow->findChild<SavedReportsWindow*>("savedReportsWindow");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    // Returns a label's active text colour and whether its font is bold.
    const auto look = [&](const char* name) {
        auto* label = control<QLabel>(name, window);
        return std::pair{label->palette().color(QPalette::Active, QPalette::WindowText), label->font().bold()};
    };
    const QColor panelBlack(Qt::black), cyan(128, 255, 255), darkRed(192, 0, 0), black(Qt::black);
    const struct {
        const char* under;
        QColor panel;
        QColor labels;
        const char* bold;
    } cases[] = {
        {"deleteAction", cyan, black, "deleteAction"}, {"actionPanel", cyan, black, nullptr},
        {"reportList", panelBlack, darkRed, nullptr},  {"backAction", cyan, black, "backAction"},
        {"prompt", panelBlack, darkRed, nullptr},
    };
    for (const auto& at : cases) {
        // A corner: the action labels cover the panel's middle.
        kestrova::testing::hoverAt(control(at.under, window), {4, 4});
        EXPECT_EQ(control("actionPanel", window)->palette().color(QPalette::Window), at.panel) << at.under;
        for (const char* action : {"viewAction", "deleteAction", "backAction"}) {
            const auto [colour, bold] = look(action);
            EXPECT_EQ(colour, at.labels) << at.under << " " << action;
            // Only the label named in bold is bold; when bold is null, no label is.
            EXPECT_EQ(bold, at.bold && std::string_view(at.bold) == action) << at.under << " " << action;
        }
    }
}
