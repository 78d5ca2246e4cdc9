/*
 * Drives the shell's windows as a user would. Each test opens a test machine, builds a
 * ShellApplication over it, and then hovers, clicks and presses keys through the support helpers.
 * It checks the widgets' texts, fonts, colours, visibility and focus, and what reached user.reg on
 * disk. The fixture opens the machine once per test but makes a new shell on each start(), so a
 * second start sees what the first one saved. Messages the program shows are recorded by its
 * scripted prompter, which also hands out the answers and inputs a test sets in advance.
 */
#include "shell/ShellApplication.h"

#include "ShellTestSupport.h"
#include "shell/StartWindow.h"
#include "shell/MainWindow.h"
#include "shell/HelpWindow.h"
#include "shell/MainWindowPointer.h"
#include "shell/TextWindow.h"
#include "shell/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <functional>
#include <set>
#include <vector>

using namespace kestrova;
using namespace kestrova::shell;
using kestrova::testing::click;
using kestrova::testing::hover;
using kestrova::testing::TestMachine;

namespace {

// With Tollenar.exe in this AppPath, Exit in launcher mode starts it; without the file, Exit
// reports that the launcher cannot be found.
constexpr const char* QuorvaneLauncher = R"([Software\\VB and VBA Program Settings\\Quorvane\\Content] 1797108728
"AppPath"="C:\\Program Files\\Quorvane"
)";
// The same AppPath under the Tollenar key; the tests add this key when the program is not started
// by the launcher.
constexpr const char* TollenarLauncher = R"([Software\\VB and VBA Program Settings\\Tollenar\\Content] 1797108728
"AppPath"="C:\\Program Files\\Quorvane"
)";

class ShellWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override { kestrova::testing::ensureQtApplication(); }
    void TearDown() override
    {
        // The shell goes first, and the posted deferred deletions are then delivered. Objects it
        // scheduled with deleteLater are freed now rather than in a later test's event processing.
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The machine is opened only at the first start of a test, so a later start reads what the
    // earlier program wrote. An example is Show=1 skipping the help window.
    ShellApplication& start(bool startedByLauncher = false, std::string captionSuffix = {})
    {
        if (!opened) {
            auto machineOpened = platform::Machine::open(machine.folder());
            EXPECT_TRUE(machineOpened.ok());
            opened = std::move(machineOpened).value();
        }
        // One program at a time: the previous one gives up the machine's text editor when it goes.
        shell.reset();
        // The suffix is added to the main window's title: "(sample machine)" gives "NT Kestrova
        // (sample machine)".
        shell = std::make_unique<ShellApplication>(*opened, startedByLauncher, std::move(captionSuffix));
        shell->prompter().script();
        shell->start();
        return *shell;
    }

    // Counts the starts of a program of the machine by its file name.
    int& countStarts(const std::string& fileName)
    {
        // A std::map keeps references to its values valid as other names are added, so both the
        // returned reference and the handler's capture stay good while the fixture lives.
        int& count = m_starts[fileName];
        // Each start of that file name through the launcher adds one to the count.
        opened->launcher().registerProgram(fileName, [&count](const std::vector<std::string>&, int) {
            ++count;
            return 0;
        });
        return count;
    }

    // A null window gives null without a lookup. A missing control is recorded as a failure naming
    // it, and the test goes on.
    template <class Widget = QWidget> Widget* control(const QWidget* window, const char* name)
    {
        auto* found = window ? window->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const QWidget* window, const char* name)
    {
        // Looks the name up once per cast. Anything that is neither a label nor a button yields a
        // marker that equals no expected caption, so the comparison fails visibly.
        if (auto* label = qobject_cast<QLabel*>(control(window, name)))
            return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(control(window, name)))
            return button->text();
        return "<not a label or button>";
    }
    // Read from disk, so only what the program actually saved can be found here.
    std::string savedUserHive() { return kestrova::testing::fileText(machine.folder() / "user.reg"); }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : shell->prompter().shown)
            texts.push_back(shown.text);
        return texts;
    }

    // Declared before shell, so a shell still alive at the fixture's end is destroyed before the
    // machine it runs on.
    TestMachine machine;
    std::unique_ptr<platform::Machine> opened;
    std::unique_ptr<ShellApplication> shell;

  private:
    std::map<std::string, int> m_starts;
};

// As the user types it: the window then knows its text changed.
void type(QPlainTextEdit* editor, const QString& text)
{
    // Replaces the whole text with one insertion through the editor.
    editor->selectAll();
    editor->insertPlainText(text);
}

QColor textColour(const QWidget* widget)
{
    // The colour the palette assigns to text, not what a grab shows.
    return widget->palette().color(QPalette::Active, QPalette::WindowText);
}

QColor qColour(Rgb rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

} // namespace

TEST_F(ShellWindowsTest, TheStartWindowShowsTitleVersionAndAdvice)
{
    start();
    StartWindow* form = shell->startWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // Not started by the launcher, the main window is not made until the user goes on.
    EXPECT_EQ(shell->mainWindow(), nullptr);
    EXPECT_EQ(text(form, "version"), "Version: 3.8.02");
    EXPECT_EQ(text(form, "advice"),
              "You should use the Registry Cleaner after uninstalling hardware or software, or once "
              "a month to check for errors.");
    EXPECT_EQ(text(form, "exitCaption"), "Exit");
    EXPECT_EQ(text(form, "continueCaption"), "Continue");
    const QString description = text(form, "description");
    for (const char* says :
         {"uninstall", "modified", "Registry", "registers", "Windows NT 4.0", "Windows 2000", "Windows XP"})
        EXPECT_TRUE(description.contains(says)) << says;
    EXPECT_EQ(textColour(control(form, "description")), QColor(Qt::white));
    for (const char* name : {"exitCaption", "continueCaption"}) {
        EXPECT_EQ(textColour(control(form, name)), QColor(Qt::white));
        EXPECT_TRUE(control(form, name)->font().bold());
        EXPECT_EQ(control(form, name)->font().pointSizeF(), 12.0);
    }
    // All five title layers share text and font; only the top layer's colour is checked.
    for (int index = 0; index < 5; ++index) {
        const QByteArray name = "titleLayer(" + QByteArray::number(index) + ")";
        const QFont font = control(form, name.constData())->font();
        EXPECT_EQ(text(form, name.constData()), "NT Kestrova");
        EXPECT_EQ(font.family(), "Times New Roman");
        EXPECT_EQ(font.pointSizeF(), 26.25);
        EXPECT_TRUE(font.bold() && font.italic());
    }
    EXPECT_EQ(textColour(control(form, "titleLayer(4)")), QColor(Qt::black)) << "the top layer";
    // The buttons stay hidden until the pointer comes over a caption.
    EXPECT_FALSE(control(form, "exitButton")->isVisible());
    EXPECT_FALSE(control(form, "continueButton")->isVisible());
}

TEST_F(ShellWindowsTest, TheStartWindowsButtonsAppearUnderThePointer)
{
    start();
    StartWindow* form = shell->startWindow();
    // The look is (Exit button shown, Continue button shown, Continue caption shown).
    const auto look = [&] {
        return std::tuple{control(form, "exitButton")->isVisible(), control(form, "continueButton")->isVisible(),
                          control(form, "continueCaption")->isVisible()};
    };
    hover(control(form, "exitCaption"));
    EXPECT_EQ(look(), std::tuple(true, false, true));
    hover(control(form, "continueCaption"));
    // On Continue its button takes the caption's place. On Exit, above, the button shows beside
    // its caption, which stays.
    EXPECT_EQ(look(), std::tuple(false, true, false));
    hover(control(form, "continueButton"));
    EXPECT_EQ(look(), std::tuple(false, true, false)) << "the button itself keeps the look";
    hover(control(form, "description"));
    EXPECT_EQ(look(), std::tuple(false, false, true));
    // Going straight from Continue's caption to the advice still restores the resting look.
    hover(control(form, "continueCaption"));
    hover(control(form, "advice"));
    EXPECT_EQ(look(), std::tuple(false, false, true));
    hover(control(form, "exitCaption"));
    // The events go to the window itself, not to a child control.
    kestrova::testing::hoverAt(form, {3, 330});
    EXPECT_EQ(look(), std::tuple(false, false, true));
}

TEST_F(ShellWindowsTest, ContinueShowsTheHelpWindowUntilTheUserDeclinesIt)
{
    start();
    hover(control(shell->startWindow(), "continueCaption"));
    // The caption is hovered first, so the button is visible when it is clicked.
    click(control(shell->startWindow(), "continueButton"));
    EXPECT_EQ(shell->startWindow(), nullptr) << "unloaded";
    HelpWindow* help = shell->helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(shell->mainWindow(), nullptr);
    EXPECT_TRUE(control(help, "doNotShowAgain")->isVisible());
    EXPECT_EQ(text(help, "continueButton"), "Continue");

    // The tick alone writes nothing; Show becomes "1" when Continue is pressed with it ticked.
    click(control(help, "doNotShowAgain"));
    click(control(help, "continueButton"));
    EXPECT_FALSE(help->isVisible());
    ASSERT_NE(shell->mainWindow(), nullptr);
    EXPECT_TRUE(shell->mainWindow()->isVisible());
    EXPECT_EQ(shell->services().settings.ReadSetting("Kestrova", "Control", "Show"), "1");

    // The next start goes from the start window straight to the main window.
    start();
    hover(control(shell->startWindow(), "continueCaption"));
    click(control(shell->startWindow(), "continueButton"));
    EXPECT_EQ(shell->helpWindow(), nullptr);
    ASSERT_NE(shell->mainWindow(), nullptr);
    EXPECT_TRUE(shell->mainWindow()->isVisible());
}

TEST_F(ShellWindowsTest, ContinueWithoutTheTickLeavesShowAlone)
{
    start();
    hover(control(shell->startWindow(), "continueCaption"));
    click(control(shell->startWindow(), "continueButton"));
    click(control(shell->helpWindow(), "continueButton"));
    EXPECT_TRUE(shell->mainWindow()->isVisible());
    // Without the tick, Show is never written and reads as empty.
    EXPECT_EQ(shell->services().settings.ReadSetting("Kestrova", "Control", "Show"), "");
}

TEST_F(ShellWindowsTest, StartedByTheLauncherTheMainWindowComesAtOnceAndExitRestartsTheLauncher)
{
    machine.userReg(QuorvaneLauncher).file(R"(C:\Program Files\Quorvane\Tollenar.exe)");
    start(true);
    ASSERT_NE(shell->mainWindow(), nullptr);
    EXPECT_TRUE(shell->mainWindow()->isVisible());
    ASSERT_NE(shell->startWindow(), nullptr);
    // The start window is still made in launcher mode, only hidden, and its version label is still
    // filled.
    EXPECT_FALSE(shell->startWindow()->isVisible());
    EXPECT_EQ(text(shell->startWindow(), "version"), "Version: 3.8.02");
    EXPECT_EQ(shell->services().settings.ReadSetting("Kestrova", "Content", "Startup"), "1")
        << "the engine set-up runs in this mode too";

    // Counting begins after start(), so only starts caused by Exit are counted.
    const int& launcherStarts = countStarts("tollenar.exe");
    click(control(shell->mainWindow(), "exit"));
    EXPECT_EQ(launcherStarts, 1);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(shell->hasEnded());
    EXPECT_EQ(shell->exitCode(), 0);
    EXPECT_FALSE(shell->mainWindow()->isVisible());
    // What the start-up wrote reached the disk.
    EXPECT_NE(savedUserHive().find(R"("AppPath"="C:\\Program Files\\NT Kestrova")"), std::string::npos);
}

TEST_F(ShellWindowsTest, ExitTellsTheUserWhenTheLauncherCannotBeFound)
{
    // The key is there but Tollenar.exe is not, so Exit can only report, and the program still
    // ends.
    machine.userReg(QuorvaneLauncher);
    start(true);
    click(control(shell->mainWindow(), "exit"));
    EXPECT_EQ(messages(), std::vector<std::string>{"Unable to locate the Quorvane Tollenar. Please start Quorvane "
                                                   "Tollenar so the NT Kestrova can locate it."});
    EXPECT_TRUE(shell->hasEnded());
}

TEST_F(ShellWindowsTest, ExitWithoutTheLauncherEndsSilently)
{
    // Both keys and the launcher file exist, but the program was not started by the launcher, so
    // Exit must not start it.
    machine.userReg(QuorvaneLauncher).userReg(TollenarLauncher).file(R"(C:\Program Files\Quorvane\Tollenar.exe)");
    start();
    const int& launcherStarts = countStarts("tollenar.exe");
    // Runs through runGuarded, the way the windows' handlers run their work.
    shell->runGuarded([this] { shell->showMainWindow(); });
    click(control(shell->mainWindow(), "exit"));
    EXPECT_TRUE(shell->hasEnded());
    EXPECT_EQ(launcherStarts, 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ShellWindowsTest, ExitFromTheStartWindowEndsTheProgram)
{
    machine.userReg(TollenarLauncher).file(R"(C:\Program Files\Quorvane\Tollenar.exe)");
    start();
    const int& launcherStarts = countStarts("tollenar.exe");
    StartWindow* form = shell->startWindow();
    hover(control(form, "exitCaption"));
    click(control(form, "exitButton"));
    EXPECT_TRUE(shell->hasEnded());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(launcherStarts, 0) << "the launcher did not start the program";
    // The stamp is written as four little-endian hex bytes, in the form stampBody builds.
    EXPECT_NE(savedUserHive().find("\"Section\"=hex:da,0e,00,00"), std::string::npos);
}

TEST_F(ShellWindowsTest, TheMainWindowShowsEveryCaptionAndRestoresTheOptions)
{
    // The saved options come back as ticks: "1" ticks the box and "0" leaves it clear;
    // slowDllRegistration, which is not saved here, stays clear.
    machine.userReg(kestrova::testing::settingsKeyLine("Content") +
                    "\"CheckDll\"=\"1\"\n\"CheckOcx\"=\"0\"\n\"CheckFonts\"=\"1\"\n");
    start(true, "(sample machine)");
    MainWindow* form = shell->mainWindow();
    EXPECT_EQ(form->windowTitle(), "NT Kestrova (sample machine)");
    // The window offers no maximise button.
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    const struct {
        const char* name;
        const char* caption;
    } captions[] = {
        {"findFileErrors", "Find file errors in the Registry"},
        {"viewRegistryChanges", "View changes made in the Registry"},
        {"undoRegistryChanges", "Undo changes made in the Registry"},
        {"startupGroup", "View  and edit startup group"},
        {"takeSnapshot", "Take a snapshot of your file system"},
        {"viewSavedSnapshots", "View saved snapshots"},
        {"help", "Help"},
        {"viewSavedKeys", "View Saved Keys"},
        {"exit", "Exit"},
        {"heading", "Snapshot - Registry Cleaner"},
        {"descriptionLine", ""},
        {"damagedDllNote",
         "Note: If an error occurs while registering a file then the Dll file maybe damaged or it contains an "
         "invalid parameter. Try replacing the file. Click on the close button of the error message window "
         "and continue. See the Readme file."},
        {"pleaseWait", "Please Wait!"},
        {"registrationAdvice", "It is not necessary to register DLL or OCX  files each time you clean the Registry. You should "
                    "use this option about once a month."},
        {"skipDllRegistration", "Do not register DLL files"},
        {"skipOcxRegistration", "Do not register OCX files"},
        {"skipFontCheck", "Do not check Fonts"},
        {"slowDllRegistration", "Register DLLs slower so I can watch"},
        {"skipMenuEntries", "Do not clean Wine's menu entries"},
        {"skipProgIds", "Do not clean dead ProgIDs"},
        {"skipUninstallEntries", "Do not clean uninstall entries"},
        {"skipStartupEntries", "Do not check startup entries"},
        {"addKeyNotToRead", "Add Registry Keys not to read"},
        {"addDllNotToRegister", "Add DLLs not to register"},
    };
    // Compared exactly, so the double spaces in two captions must stay.
    for (const auto& c : captions)
        EXPECT_EQ(text(form, c.name), c.caption) << c.name;
    // These notes appear only during a run.
    for (const char* name : {"damagedDllNote", "pleaseWait", "registrationAdvice"})
        EXPECT_FALSE(control(form, name)->isVisible()) << name;
    EXPECT_EQ(control(form, "addKeyNotToRead")->toolTip(),
              "Use this button to add Registry Keys that you do not want Kestrova to read or remove");
    EXPECT_EQ(control(form, "addDllNotToRegister")->toolTip(),
              "Use this button to add DLL files that you do not want Kestrova to register");

    const auto ticked = [&](const char* name) { return control<QCheckBox>(form, name)->isChecked(); };
    EXPECT_TRUE(ticked("skipDllRegistration"));
    EXPECT_FALSE(ticked("skipOcxRegistration"));
    EXPECT_TRUE(ticked("skipFontCheck"));
    EXPECT_FALSE(ticked("slowDllRegistration"));

    const QFont heading = control(form, "heading")->font();
    EXPECT_EQ(heading.family(), "Times New Roman");
    EXPECT_EQ(heading.pointSizeF(), 15.75);
    EXPECT_TRUE(heading.bold());
    EXPECT_EQ(textColour(control(form, "heading")), QColor(Qt::white));
    EXPECT_EQ(control(form, "heading")->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(textColour(control(form, "descriptionLine")), QColor(Qt::white));
    // At rest every tool label is 12 point, centred, dark red and not bold.
    for (std::string_view tool : ToolLabels) {
        const auto* label = control<QLabel>(form, std::string(tool).c_str());
        EXPECT_EQ(label->font().pointSizeF(), 12.0) << tool;
        EXPECT_EQ(label->alignment() & Qt::AlignHCenter, Qt::AlignHCenter) << tool;
        EXPECT_EQ(textColour(label), qColour(DarkRed)) << tool;
        EXPECT_FALSE(label->font().bold()) << tool;
    }
    EXPECT_EQ(control(form, "toolPanel")->palette().color(QPalette::Window), QColor(Qt::black));
}

// The options, the notes shown under them during a run and the buttons below have fixed places:
// each lies inside the window, clear of every other, and each option's caption fits its box.
TEST_F(ShellWindowsTest, TheOptionsNotesAndButtonsOfTheMainWindowDoNotOverlap)
{
    start(true);
    MainWindow* form = shell->mainWindow();
    std::vector<QWidget*> placed;
    for (QCheckBox* option : form->findChildren<QCheckBox*>()) {
        // The option's caption needs no more width than the box has.
        EXPECT_LE(option->sizeHint().width(), option->width()) << option->objectName().toStdString();
        placed.push_back(option);
    }
    ASSERT_GE(placed.size(), 7u);
    for (const char* name : {"pleaseWait", "registrationAdvice", "damagedDllNote", "descriptionLine", "addKeyNotToRead",
                             "addDllNotToRegister"})
        placed.push_back(control(form, name));
    // Each pair is checked once, since j starts after i.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_TRUE(form->rect().contains(placed[i]->geometry())) << placed[i]->objectName().toStdString();
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(placed[i]->geometry().intersects(placed[j]->geometry()))
                << placed[i]->objectName().toStdString() << " and " << placed[j]->objectName().toStdString();
    }
}

TEST_F(ShellWindowsTest, ThePointerLightsThePanelAndOneToolAtATime)
{
    // A report makes viewSavedSnapshots enabled, so every tool can be hovered.
    machine.file(R"(C:\Program Files\NT Kestrova\Reports\Monday.txt)");
    start(true);
    MainWindow* form = shell->mainWindow();
    const auto boldTools = [&] {
        std::vector<std::string> bold;
        for (std::string_view tool : ToolLabels) {
            if (control(form, std::string(tool).c_str())->font().bold())
                bold.emplace_back(tool);
        }
        return bold;
    };
    ASSERT_TRUE(control(form, "viewSavedSnapshots")->isEnabled());
    for (std::string_view tool : ToolLabels) {
        SCOPED_TRACE(tool);
        // Only the hovered tool turns bold. The description line shows pointerLook's text for it,
        // with the system folder, the panel turns light cyan, and startupGroup's text turns black.
        hover(control(form, std::string(tool).c_str()));
        EXPECT_EQ(boldTools(), std::vector<std::string>{std::string(tool)});
        EXPECT_EQ(text(form, "descriptionLine").toStdString(), pointerLook(tool, R"(C:\windows\system32)").description);
        EXPECT_EQ(control(form, "toolPanel")->palette().color(QPalette::Window), qColour(LightCyan));
        EXPECT_EQ(textColour(control(form, "startupGroup")), QColor(Qt::black));
    }

    hover(control(form, "viewSavedSnapshots"));
    EXPECT_EQ(text(form, "descriptionLine"), "                 View or delete files that you have saved using SnapShot.");
    // A point of the window outside the panel puts everything back: no bold, empty description,
    // black panel, dark red text.
    kestrova::testing::hoverAt(form, {5, 5});
    EXPECT_TRUE(boldTools().empty());
    EXPECT_EQ(text(form, "descriptionLine"), "");
    EXPECT_EQ(control(form, "toolPanel")->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(textColour(control(form, "viewSavedSnapshots")), qColour(DarkRed));

    hover(control(form, "help"));
    // A corner of the panel that no tool label covers.
    kestrova::testing::hoverAt(control(form, "toolPanel"), {4, 4});
    EXPECT_TRUE(boldTools().empty());
    EXPECT_EQ(text(form, "descriptionLine"), "");
    // Inside the panel but off every tool, the panel stays lit while no tool is bold and the
    // description is empty; a checkbox outside turns it black.
    EXPECT_EQ(control(form, "toolPanel")->palette().color(QPalette::Window), qColour(LightCyan));
    hover(control(form, "skipOcxRegistration"));
    EXPECT_EQ(control(form, "toolPanel")->palette().color(QPalette::Window), QColor(Qt::black));
}

TEST_F(ShellWindowsTest, ARunsProgressTextStaysUnderThePointer)
{
    start(true);
    MainWindow* form = shell->mainWindow();
    // While a run owns the description line, hovering still lights the tools but must not touch
    // its text.
    form->state().descriptionInUse = true;
    control<QLabel>(form, "descriptionLine")->setText(R"(Scanning Registry Key: CLSID\{1})");
    hover(control(form, "findFileErrors"));
    EXPECT_TRUE(control(form, "findFileErrors")->font().bold());
    EXPECT_EQ(control(form, "toolPanel")->palette().color(QPalette::Window), qColour(LightCyan));
    kestrova::testing::hoverAt(form, {5, 5});
    EXPECT_FALSE(control(form, "findFileErrors")->font().bold());
    EXPECT_EQ(text(form, "descriptionLine"), R"(Scanning Registry Key: CLSID\{1})");
    // Once the flag is cleared, the pointer controls the line again and hovering Exit leaves it
    // empty.
    form->state().descriptionInUse = false;
    hover(control(form, "exit"));
    EXPECT_EQ(text(form, "descriptionLine"), "");
}

TEST_F(ShellWindowsTest, SavedSnapshotsAreOfferedOnceAReportExists)
{
    start(true);
    MainWindow* form = shell->mainWindow();
    EXPECT_FALSE(control(form, "viewSavedSnapshots")->isEnabled());
    machine.file(R"(C:\Program Files\NT Kestrova\Reports\Monday.txt)");
    // The same window is shown again; showMainWindow rechecks the reports and enables the tool.
    form->hide();
    shell->runGuarded([this] { shell->showMainWindow(); });
    EXPECT_TRUE(control(form, "viewSavedSnapshots")->isEnabled());
}

TEST_F(ShellWindowsTest, TickingDoNotRegisterDllsHidesTheMonthlyNote)
{
    start(true);
    MainWindow* form = shell->mainWindow();
    QWidget* note = control(form, "registrationAdvice");
    // The note is shown by hand to see whether the tick hides it.
    note->show();
    click(control(form, "skipDllRegistration"));
    EXPECT_TRUE(control<QCheckBox>(form, "skipDllRegistration")->isChecked());
    EXPECT_FALSE(note->isVisible());
    note->show();
    click(control(form, "skipDllRegistration"));
    // Unticking leaves the note as it is.
    EXPECT_TRUE(note->isVisible()) << "only ticking hides it";
}

TEST_F(ShellWindowsTest, HelpFromTheMainWindowComesBackWithoutTouchingShow)
{
    start(true);
    MainWindow* form = shell->mainWindow();
    click(control(form, "help"));
    EXPECT_FALSE(form->isVisible());
    HelpWindow* help = shell->helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // Opened from the main window, the help has no tick box and its button reads Back.
    EXPECT_FALSE(control(help, "doNotShowAgain")->isVisible());
    EXPECT_EQ(text(help, "continueButton"), "Back");
    click(control(help, "continueButton"));
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(form->isVisible());
    // Leaving the help this way writes nothing to Show.
    EXPECT_EQ(shell->services().settings.ReadSetting("Kestrova", "Control", "Show"), "");
}

TEST_F(ShellWindowsTest, TheHelpWindowCarriesItsTexts)
{
    start(true);
    click(control(shell->mainWindow(), "help"));
    HelpWindow* help = shell->helpWindow();
    QWidget* frame = control(help, "page");
    for (const char* name : {"title(0)", "title(1)", "snapshotScopes", "cleanerHow", "snapshotHeading", "cleanerHeading", "cleanerUndo", "cleanerWhen",
                             "snapshotWithUninstaller", "noteHeading", "removedKeyNote", "doNotShowAgain", "continueButton"})
        EXPECT_TRUE(frame->isAncestorOf(control(help, name))) << name;
    EXPECT_EQ(text(help, "snapshotHeading"), "SnapShot");
    EXPECT_EQ(text(help, "cleanerHeading"), "Registry Cleaner");
    EXPECT_EQ(text(help, "noteHeading"), "Note:");
    EXPECT_EQ(text(help, "doNotShowAgain"), " Do not show me this again.");
    for (const char* name : {"snapshotHeading", "cleanerHeading"}) {
        EXPECT_EQ(textColour(control(help, name)), QColor(255, 0, 0)) << name;
        EXPECT_TRUE(control(help, name)->font().bold()) << name;
        EXPECT_EQ(control(help, name)->font().pointSizeF(), 12.0) << name;
    }
    EXPECT_EQ(textColour(control(help, "doNotShowAgain")), QColor(255, 0, 0));
    EXPECT_EQ(control(help, "doNotShowAgain")->font().pointSizeF(), 9.75);
    EXPECT_EQ(textColour(control(help, "title(1)")), QColor(255, 0, 0));
    EXPECT_EQ(control(help, "title(1)")->font().pointSizeF(), 20.25);
    // At 15 twips to a pixel (1440 per inch at 96 per inch), 30 twips is 2 pixels.
    EXPECT_EQ(control(help, "title(0)")->x() - control(help, "title(1)")->x(), 2) << "30 twips";
    EXPECT_TRUE(
        text(help, "cleanerUndo").endsWith("If you get an error message while registering dll files double click HERE."));
    const struct {
        const char* name;
        std::vector<const char*> says;
    } paragraphs[] = {
        {"snapshotWithUninstaller", {"uninstaller", "newer or older"}},
        {"snapshotScopes",
         {"Windows folder", "drive that holds Windows", "all hard drives", "Finish", "modified", "older version",
          "added", "deleted"}},
        {"cleanerWhen", {"after uninstalling", "few runs"}},
        {"cleanerHow", {"CLSID", "system folder", "removed", "DLL", "ActiveX", "registered", "Readme"}},
        {"cleanerUndo", {"KvUndo.reg", "system folder", "Double-click", "overwrites"}},
        {"removedKeyNote", {"misspelled", "quotation mark", "backslash", "Windows folder", "valid path", "restore the key"}},
    };
    for (const auto& paragraph : paragraphs) {
        for (const char* says : paragraph.says)
            EXPECT_TRUE(text(help, paragraph.name).contains(says)) << paragraph.name << ": " << says;
    }
}

TEST_F(ShellWindowsTest, TheUndoParagraphOpensTheExceptionListInATextWindow)
{
    // The undo paragraph opens its file in a text window, which needs notepad.exe on the machine.
    machine.file(R"(C:\windows\notepad.exe)");
    start(true);
    click(control(shell->mainWindow(), "help"));
    click(control(shell->helpWindow(), "cleanerUndo"));
    // With no Badfile.sfc, the click only reports the missing file and opens no window.
    EXPECT_EQ(messages(), std::vector<std::string>{R"(The file C:\Program Files\NT Kestrova\Badfile.sfc is missing)"});
    EXPECT_TRUE(shell->textWindows().empty());

    machine.file(R"(C:\Program Files\NT Kestrova\Badfile.sfc)", "[ClassKey]\r\n{1}=1\r\n");
    click(control(shell->helpWindow(), "cleanerUndo"));
    ASSERT_EQ(shell->textWindows().size(), 1);
    TextWindow* window = shell->textWindows().front();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowTitle().contains("Badfile.sfc"));
    auto* editor = control<QPlainTextEdit>(window, "Text");
    // The file's CRLF line ends are shown as plain newlines in the editor.
    EXPECT_EQ(editor->toPlainText(), "[ClassKey]\n{1}=1\n");

    type(editor, "[ClassKey]\n{1}=1\n{2}=1\n");
    EXPECT_TRUE(window->windowTitle().startsWith("*"));
    click(control(window, "Save"));
    // Saving writes CRLF again: each "\n" of the typed text becomes "\r\n".
    EXPECT_EQ(kestrova::testing::fileText(machine.hostPath(R"(C:\Program Files\NT Kestrova\Badfile.sfc)")),
              "[ClassKey]\r\n{1}=1\r\n{2}=1\r\n");
    // A save clears the "*" that marked the unsaved change.
    EXPECT_FALSE(window->windowTitle().startsWith("*"));
}

TEST_F(ShellWindowsTest, TextWindowsCreateSaveAndAskBeforeLosingChanges)
{
    start(true);
    // A file that does not exist yet is created by the first save.
    TextWindow* fresh = shell->openTextWindow(R"(C:\windows\new notes.txt)");
    ASSERT_NE(fresh, nullptr);
    type(control<QPlainTextEdit>(fresh, "Text"), "first\nsecond");
    EXPECT_TRUE(fresh->windowTitle().startsWith("*"));
    // The close asks whether to save, and the scripted Yes saves before the window closes.
    shell->prompter().scriptedAnswers = {system::Answer::Yes};
    EXPECT_TRUE(fresh->close());
    // The trailing-newline-free text keeps its end: "first\nsecond" becomes "first\r\nsecond".
    EXPECT_EQ(kestrova::testing::fileText(machine.hostPath(R"(C:\windows\new notes.txt)")), "first\r\nsecond");

    // An untitled window asks where to save.
    TextWindow* untitled = shell->openTextWindow("");
    ASSERT_NE(untitled, nullptr);
    type(control<QPlainTextEdit>(untitled, "Text"), "notes");
    // With no path, save asks for one, and the scripted input supplies it.
    shell->prompter().scriptedInputs = {std::string(R"(C:\windows\notes.txt)")};
    EXPECT_TRUE(untitled->save());
    EXPECT_EQ(kestrova::testing::fileText(machine.hostPath(R"(C:\windows\notes.txt)")), "notes");
    EXPECT_EQ(untitled->windowsPath(), R"(C:\windows\notes.txt)");

    // No drive, or no file to read: no window.
    const auto shownBefore = shell->prompter().shown.size();
    EXPECT_EQ(shell->openTextWindow(R"(Q:\elsewhere.txt)"), nullptr);
    EXPECT_EQ(shell->openTextWindow(R"(C:\windows\system32)"), nullptr);
    // Each refused open adds one message, so exactly two appear after the count taken before.
    ASSERT_EQ(shell->prompter().shown.size(), shownBefore + 2);
    EXPECT_EQ(shell->prompter().shown[shownBefore].text,
              R"(The file Q:\elsewhere.txt cannot be opened: no drive of this machine holds it.)");
    EXPECT_EQ(shell->prompter().shown.back().text, R"(The file C:\windows\system32 cannot be read.)");
}

TEST_F(ShellWindowsTest, TheCloseBoxGivesBackTheSoundsAndEndsTheProgram)
{
    for (const char* key : {"SystemExclamation", "SystemAsterisk"})
        machine.userReg(std::string("[AppEvents\\\\Schemes\\\\Apps\\\\.Default\\\\") + key +
                        "] 1797108728\n\".current\"=\"\"\n");
    start(true);
    // These are the sounds to give back; user.reg holds empty values for both events beforehand.
    shell->globals().savedExclamationSound = "chord.wav";
    shell->globals().savedAsteriskSound = "ding.wav";
    MainWindow* form = shell->mainWindow();
    // Closing by the close box puts both sounds back into the saved hive and ends the program with
    // both windows hidden.
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(shell->hasEnded());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(shell->startWindow()->isVisible());
    const std::string hive = savedUserHive();
    EXPECT_NE(hive.find(R"(".current"="chord.wav")"), std::string::npos) << hive;
    EXPECT_NE(hive.find(R"(".current"="ding.wav")"), std::string::npos);
}

TEST_F(ShellWindowsTest, ExitLeavesTheSoundsAlone)
{
    machine.userReg("[AppEvents\\\\Schemes\\\\Apps\\\\.Default\\\\SystemExclamation] 1797108728\n\".current\"=\"\"\n");
    start(true);
    // Exit, unlike the close box, does not write the saved sound back.
    shell->globals().savedExclamationSound = "chord.wav";
    click(control(shell->mainWindow(), "exit"));
    EXPECT_TRUE(shell->hasEnded());
    EXPECT_EQ(savedUserHive().find("chord.wav"), std::string::npos);
}

TEST_F(ShellWindowsTest, AnEndRequestedDuringNestedYieldsUnwindsAndSavesTheRegistry)
{
    start(true);
    bool outerWentOn = false;
    bool innerWentOn = false;
    int innerRuns = 0;
    // Calls Yield repeatedly, so that due timers fire while a handler is still running.
    const auto yieldFor = [this](std::chrono::seconds limit) {
        // Bounded only so that a fault fails the test instead of hanging it.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
            shell->ui().Yield();
    };
    // A long run in one handler; while it yields, a second handler starts a run of its own, and
    // while both yield a third asks for the end.
    shell->runGuarded([&] {
        shell->services().settings.WriteSetting("Kestrova", "Control", "Pattern", "2");
        // The outer run's yield lets this timer start the inner run, which yields in turn; the end
        // is then asked for inside both yields.
        QTimer::singleShot(10, [&] {
            shell->runGuarded([&] {
                ++innerRuns;
                QTimer::singleShot(10, [&] { shell->runGuarded([&] { shell->ui().requestEnd(); }); });
                yieldFor(std::chrono::seconds(20));
                innerWentOn = true;
            });
        });
        yieldFor(std::chrono::seconds(20));
        outerWentOn = true;
    });
    // The inner run started once and neither run went past its yield, so the end unwound through
    // both nested runGuarded calls.
    EXPECT_EQ(innerRuns, 1);
    EXPECT_FALSE(innerWentOn);
    EXPECT_FALSE(outerWentOn);
    EXPECT_TRUE(shell->hasEnded());
    EXPECT_EQ(shell->exitCode(), 0);
    EXPECT_FALSE(shell->mainWindow()->isVisible());
    // Pattern, written before the end was asked for, reached the disk.
    EXPECT_NE(savedUserHive().find(R"("Pattern"="2")"), std::string::npos);
    EXPECT_TRUE(messages().empty());

    // Once ended, no handler runs any more.
    bool ran = false;
    // After the end, runGuarded no longer calls what it is given.
    shell->runGuarded([&] { ran = true; });
    EXPECT_FALSE(ran);
}

TEST_F(ShellWindowsTest, ARegistryThatCannotBeSavedIsReported)
{
    start(true);
    shell->services().settings.WriteSetting("Kestrova", "Control", "Pattern", "1");
    // Someone else changed the hive on disk meanwhile: saving over it would lose their change.
    std::ofstream(machine.folder() / "user.reg", std::ios::app) << "\n";
    shell->runGuarded([this] { shell->ui().requestEnd(); });
    EXPECT_TRUE(shell->hasEnded());
    // A failed save ends the program with exit code 1 and one message that offers OK and Cancel.
    EXPECT_EQ(shell->exitCode(), 1);
    ASSERT_EQ(messages().size(), 1u) << ::testing::PrintToString(messages());
    EXPECT_TRUE(messages()[0].starts_with("The changes made to the registry could not be saved.\r")) << messages()[0];
    EXPECT_EQ(shell->prompter().shown[0].buttons, system::Buttons::OkCancel);
}

TEST_F(ShellWindowsTest, AnUnexpectedErrorIsReportedAndTheWindowsGoOn)
{
    start(true);
    // The exception's text becomes the message, and the program does not end.
    shell->runGuarded([] { throw std::runtime_error("the disk is full"); });
    EXPECT_EQ(messages(),
              std::vector<std::string>{"This action stopped because of an unexpected error: the disk is full"});
    EXPECT_FALSE(shell->hasEnded());
    EXPECT_TRUE(shell->mainWindow()->isVisible());
}

TEST_F(ShellWindowsTest, TheStartWindowsCaptionsAreReadableInEveryState)
{
    start();
    StartWindow* form = shell->startWindow();
    auto* exitButton = control<QPushButton>(form, "exitButton");
    auto* exitCaption = control<QLabel>(form, "exitCaption");
    auto* continueCaption = control<QLabel>(form, "continueCaption");
    // Each state is entered from the resting one, with the pointer on the description and Exit not
    // held down.
    const struct {
        const char* state;
        std::function<void()> enter;
        bool exitButtonShows;
    } states[] = {
        {"the pointer away from the buttons", [&] { hover(control(form, "description")); }, false},
        {"the pointer on Exit", [&] { hover(exitCaption); }, true},
        {"Exit held down",
         [&] {
             hover(exitCaption);
             // Held down without a release, the button shows its pressed look.
             exitButton->setDown(true);
         },
         true},
        {"Exit's caption with the keyboard's focus", [&] { exitCaption->setFocus(); }, false},
        {"Continue's caption with the keyboard's focus", [&] { continueCaption->setFocus(); }, false},
    };
    for (const auto& state : states) {
        hover(control(form, "description"));
        exitButton->setDown(false);
        state.enter();
        EXPECT_EQ(exitButton->isVisible(), state.exitButtonShows) << state.state;
        for (QLabel* caption : {exitCaption, continueCaption}) {
            if (caption->isVisible()) {
                // Only captions on screen are measured; 4.5 is the lowest ratio WCAG allows for
                // normal text.
                EXPECT_GE(kestrova::testing::captionContrast(form, caption), 4.5)
                    << state.state << ": " << caption->text().toStdString();
            }
        }
    }
    // Left up again so the pressed state does not outlast the test.
    exitButton->setDown(false);
}

TEST_F(ShellWindowsTest, TheStartWindowIsUsedFromTheKeyboard)
{
    start();
    StartWindow* form = shell->startWindow();
    control(form, "exitCaption")->setFocus();
    std::vector<QString> reached;
    for (QWidget* widget : kestrova::testing::tabChain(form))
        reached.push_back(widget->objectName());
    // Only the two captions take focus, and tabChain stops when focus comes back round to
    // exitCaption.
    EXPECT_EQ(reached, (std::vector<QString>{"exitCaption", "continueCaption"}));
    // Focus is back on exitCaption, and with only two stops Shift-Tab goes to continueCaption.
    kestrova::testing::pressKey(form->focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(form->focusWidget()->objectName(), "continueCaption") << "Shift-Tab goes round the other way";

    // Enter on Continue goes on, as the button under it would.
    kestrova::testing::pressKey(control(form, "continueCaption"), Qt::Key_Return);
    ASSERT_NE(shell->helpWindow(), nullptr);
    EXPECT_TRUE(shell->helpWindow()->isVisible());
    // Return on Continue's caption leaves the start window as Continue does, and the start window
    // is unloaded.
    EXPECT_EQ(shell->startWindow(), nullptr);
}

TEST_F(ShellWindowsTest, EveryToolOfTheMainWindowIsReachedByTabAndStartedByItsKeys)
{
    start(true);
    MainWindow* window = shell->mainWindow();
    // The window is made active and its events are processed before focus is set and Tab is
    // walked.
    window->activateWindow();
    QCoreApplication::processEvents();
    control(window, "findFileErrors")->setFocus();
    std::set<QString> reached;
    for (QWidget* widget : kestrova::testing::tabChain(window))
        reached.insert(widget->objectName());
    // Every tool that can be started: no saved snapshots yet, so that one is not offered.
    for (std::string_view tool : ToolLabels) {
        const bool enabled = control(window, std::string(tool).c_str())->isEnabled();
        // A tool is reached by Tab exactly when it is enabled.
        EXPECT_EQ(reached.contains(toQString(tool)), enabled) << tool;
        EXPECT_EQ(enabled, tool != "viewSavedSnapshots") << tool;
    }
    for (const char* other : {"skipDllRegistration", "skipOcxRegistration", "skipFontCheck", "slowDllRegistration", "addKeyNotToRead", "addDllNotToRegister"})
        EXPECT_TRUE(reached.contains(other)) << other;

    // The tool with the focus wears a mark that the others do not.
    QWidget* help = control(window, "help");
    const QImage unmarked = help->grab().toImage();
    help->setFocus();
    ASSERT_TRUE(help->hasFocus());
    // The grab must differ once the tool has focus, so the focus mark is drawn.
    EXPECT_NE(help->grab().toImage(), unmarked);

    // Enter starts the tool; Escape takes the help window's way back.
    kestrova::testing::pressKey(help, Qt::Key_Return);
    HelpWindow* helpWindow = shell->helpWindow();
    ASSERT_NE(helpWindow, nullptr);
    EXPECT_TRUE(helpWindow->isVisible());
    EXPECT_FALSE(window->isVisible());
    // Escape on the help window's button takes the Back way and shows the main window again.
    kestrova::testing::pressKey(control(helpWindow, "continueButton"), Qt::Key_Escape);
    EXPECT_FALSE(helpWindow->isVisible());
    EXPECT_TRUE(window->isVisible());

    // Space starts it too.
    help->setFocus();
    // The same help window comes back for Space as it did for Return.
    kestrova::testing::pressKey(help, Qt::Key_Space);
    EXPECT_TRUE(helpWindow->isVisible());
}

TEST_F(ShellWindowsTest, TheHelpWindowAtStartHasNoWayBackForEscape)
{
    start();
    hover(control(shell->startWindow(), "continueCaption"));
    click(control(shell->startWindow(), "continueButton"));
    HelpWindow* help = shell->helpWindow();
    ASSERT_NE(help, nullptr);
    // Opened at start, the help offers nothing to go back to, so Escape leaves it shown and makes
    // no main window.
    kestrova::testing::pressKey(help, Qt::Key_Escape);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(shell->mainWindow(), nullptr);

    // Enter on its button goes on.
    kestrova::testing::pressKey(control(help, "continueButton"), Qt::Key_Return);
    EXPECT_FALSE(help->isVisible());
    ASSERT_NE(shell->mainWindow(), nullptr);
    EXPECT_TRUE(shell->mainWindow()->isVisible());
}

TEST_F(ShellWindowsTest, TheTextWindowOpensMaximisedWhenItsStarterAsksForIt)
{
    machine.file(R"(C:\windows\notepad.exe)").file(R"(C:\notes.txt)", "notes");
    start(true);
    const struct {
        int style;
        bool maximised;
    } cases[] = {{system::MaximizedFocus, true}, {system::NormalFocus, false}};
    for (const auto& each : cases) {
        // Starting notepad.exe with a file opens that file in a new text window, which is the last
        // in textWindows().
        ASSERT_TRUE(shell->services().processes.StartProgram(R"(notepad.exe C:\notes.txt)", each.style).ok());
        ASSERT_FALSE(shell->textWindows().empty());
        TextWindow* window = shell->textWindows().back();
        EXPECT_TRUE(window->isVisible()) << each.style;
        // Only the maximised-with-focus style opens the window maximised.
        EXPECT_EQ(window->isMaximized(), each.maximised) << each.style;
    }
}
