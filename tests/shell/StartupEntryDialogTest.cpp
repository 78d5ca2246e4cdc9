/*
 * Tests drive the startup-group editor, which walks the HKEY_LOCAL_MACHINE Run values after a
 * click on the main window's startupGroup entry. Each value is shown in StartupEntryDialog, which
 * then waits for Save entry or Delete entry. The whole walk runs inside that click, so answerWaits
 * hooks the dialog's waitingForChoice signal: every wait records a Seen snapshot and queues the
 * next scripted action on a zero-delay timer. runEditor adds a safety timer that breaks a stuck
 * wait. Results are checked through the recorded snapshots, the Run values read back from the
 * registry and the prompter's messages.
 */
#include "shell/StartupEntryDialog.h"

#include "ShellTestSupport.h"
#include "shell/MainWindow.h"
#include "shell/ShellApplication.h"
#include "system/RegistryText.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace kestrova;
using namespace kestrova::shell;
using kestrova::testing::click;

namespace {

// Run key path under HKEY_LOCAL_MACHINE that runValue reads.
constexpr std::string_view RunPath = R"(Software\Microsoft\Windows\CurrentVersion\Run)";
// Expected caption: a label line, then the key path with its lower-case "Currentversion";
// entrySeen appends the value name.
const QString MachineRun = "Registry Key: \nHKEY_LOCAL_MACHINE\\ Software\\Microsoft\\Windows\\Currentversion\\Run\\";
const QString Instructions = "To remove this entry click on Delete entry\n"
                             "To keep this entry click on Save entry\n"
                             "To edit this entry make the changes then Save entry";
const std::string Finished = "Finished checking the startup group.";

// Hive text with two string values under the Run key, Alpha before Beta, which is the order the
// tests expect the walk to follow; backslashes in names and values are doubled.
constexpr const char* TwoMachineEntries = R"(
[Software\\Microsoft\\Windows\\CurrentVersion\\Run] 1797108728
"Alpha"="C:\\alpha.exe"
"Beta"="C:\\beta.exe /min"
)";

// What the user sees each time the dialog waits for a button.
struct Seen {
    bool dialogShown = false;
    bool mainWindowUsable = false;
    // Taken from mainWindowState().descriptionInUse.
    bool showMe = false;
    QString instructions;
    QString entry;
    QString description;  // the main window's description line
    QString subject;      // the entry as the dialog itself names it
    // True when the dialog's frame does not overlap the description line's rectangle on screen.
    bool descriptionInSight = false;

    // Compares every field, so EXPECT_EQ can compare whole vectors of views.
    bool operator==(const Seen&) const = default;
};

// googletest finds this by argument-dependent lookup to print a Seen in failure messages; the
// instructions text is left out of the output.
void PrintTo(const Seen& seen, std::ostream* out)
{
    *out << "{shown " << seen.dialogShown << ", usable " << seen.mainWindowUsable << ", descriptionInUse " << seen.showMe
         << ", entry \"" << seen.entry.toStdString() << "\", description \"" << seen.description.toStdString()
         << "\", subject \"" << seen.subject.toStdString() << "\", description in sight " << seen.descriptionInSight
         << "}";
}

class StartupEntryDialogTest : public ::testing::Test {
  protected:
    using Action = std::function<void()>;

    void SetUp() override { kestrova::testing::ensureQtApplication(); }
    void TearDown() override
    {
        // Destroys the shell and runs the deletions it posted, since no event loop is running.
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The program as the launcher starts it: straight into the main window.
    void start()
    {
        auto machineOpened = platform::Machine::open(machine.folder());
        ASSERT_TRUE(machineOpened.ok()) << machineOpened.error().describe();
        opened = std::move(machineOpened).value();
        shell = std::make_unique<ShellApplication>(*opened, true, "");
        shell->prompter().script();
        shell->start();
        mainWindow = shell->mainWindow();
        ASSERT_NE(mainWindow, nullptr);
        // The dialog already exists, hidden, as a child of the main window once the program has
        // started.
        dialog = mainWindow->findChild<StartupEntryDialog*>("startupEntryDialog");
        ASSERT_NE(dialog, nullptr);
    }

    // Each wait of the dialog is recorded, then answered by the next action from within the wait,
    // as the user's click would come. Waits beyond the actions fail the test and end the program.
    void answerWaits(std::vector<Action> actions)
    {
        m_actions = std::move(actions);
        // Using the dialog as context removes this connection when the dialog is destroyed.
        QObject::connect(dialog, &StartupEntryDialog::waitingForChoice, dialog, [this] {
            seen.push_back(whatTheUserSees());
            // Waits are counted from zero, so the first wait runs actions[0].
            const std::size_t wait = seen.size() - 1;
            // The zero-delay timer lets this handler return first; the action then runs from the
            // events processed during the dialog's wait.
            QTimer::singleShot(0, dialog, [this, wait] {
                if (wait < m_actions.size())
                    return m_actions[wait]();
                ADD_FAILURE() << "an unexpected wait";
                // Ends the program through the shell so the walk stops instead of waiting with no
                // action left to answer it.
                shell->runGuarded([this] { shell->ui().requestEnd(); });
            });
        });
    }

    // Clicks "View  and edit startup group": the editor runs to its end within the click.
    void runEditor()
    {
        // Only a fault keeps a wait going this long: the wait is then broken so that the test
        // fails instead of hanging.
        QTimer safety;
        // Sets stuck, which expectEditorOver checks, and emits choiceMade as if a button had been
        // pressed.
        QObject::connect(&safety, &QTimer::timeout, dialog, [this] {
            stuck = true;
            emit dialog->choiceMade();
        });
        safety.start(10'000);
        // Returns only when the walk is over; safety is then destroyed, which stops its timer.
        click(control("startupGroup"));
    }

    template <class Widget = QWidget> Widget* control(const char* name, const QWidget* window = nullptr)
    {
        auto* found = (window ? window : mainWindow)->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    Action clickOn(const char* name)
    {
        // name is captured as a pointer, so it must be a string literal or otherwise outlive the
        // action.
        return [this, name] { click(control(name, dialog)); };
    }
    // As the user types it: the line then knows it was changed.
    Action typeAndSave(const QString& text)
    {
        return [this, text] {
            auto* entry = control<QLineEdit>("entryData", dialog);
            entry->selectAll();
            entry->insert(text);
            click(control("saveEntryButton", dialog));
        };
    }

    Seen whatTheUserSees()
    {
        // Values follow the declaration order of Seen's fields.
        return {dialog->isVisible(),
                mainWindow->isVisible() && mainWindow->isEnabled(),
                shell->mainWindowState().descriptionInUse,
                control<QLabel>("instructions", dialog)->text(),
                control<QLineEdit>("entryData", dialog)->text(),
                control<QLabel>("descriptionLine")->text(),
                control<QLabel>("entrySubject", dialog)->text(),
                !dialog->frameGeometry().intersects(kestrova::testing::screenRect(*control("descriptionLine")))};
    }
    Seen entrySeen(const char* name, const char* data)
    {
        // The expected view while an entry waits: the dialog shown, the main window usable, the
        // description in use, the standard instructions, the value in the line edit, the caption
        // plus name in both labels, and the dialog clear of the description line.
        return {true, true, true, Instructions, QString::fromUtf8(data), MachineRun + name, MachineRun + name, true};
    }
    std::optional<std::string> runValue(std::string_view name)
    {
        // Yields nullopt when the value is absent, as it is after a delete.
        return system::readStringValue(opened->registry(), platform::HKEY_LOCAL_MACHINE, RunPath, name);
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : shell->prompter().shown)
            texts.push_back(shown.text);
        return texts;
    }
    // The editor is over: its dialog has gone and the pointer has the description line again.
    void expectEditorOver()
    {
        EXPECT_FALSE(stuck);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(shell->mainWindowState().descriptionInUse);
    }

    kestrova::testing::TestMachine machine;
    std::unique_ptr<platform::Machine> opened;
    std::unique_ptr<ShellApplication> shell;
    MainWindow* mainWindow = nullptr;
    StartupEntryDialog* dialog = nullptr;
    std::vector<Seen> seen;
    bool stuck = false;

  private:
    std::vector<Action> m_actions;
};

} // namespace

TEST_F(StartupEntryDialogTest, TheDialogIsACaptionedWindowOfTheMainWindowWithItsControls)
{
    start();
    EXPECT_EQ(dialog->windowTitle(), "NT Kestrova");
    // A separate non-modal top-level window, owned by the main window.
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_EQ(dialog->parentWidget(), mainWindow);
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint)) << "no control box";
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_EQ(control<QPushButton>("saveEntryButton", dialog)->text(), "Save entry");
    EXPECT_EQ(control<QPushButton>("deleteEntryButton", dialog)->text(), "Delete entry");
    EXPECT_NE(control<QLabel>("instructions", dialog)->frameShape(), QFrame::NoFrame);
    EXPECT_FALSE(control<QLineEdit>("entryData", dialog)->isReadOnly());
    // The entry's name can be selected and copied from the dialog.
    const Qt::TextInteractionFlags subject = control<QLabel>("entrySubject", dialog)->textInteractionFlags();
    EXPECT_TRUE(subject.testFlag(Qt::TextSelectableByMouse) && subject.testFlag(Qt::TextSelectableByKeyboard));
    EXPECT_FALSE(dialog->isVisible());

    // Closing it by other means than its buttons does not end the wait for them.
    dialog->show();
    // close() returns false because the close is refused, and the dialog stays shown.
    EXPECT_FALSE(dialog->close());
    EXPECT_TRUE(dialog->isVisible());
    dialog->hide();
}

TEST_F(StartupEntryDialogTest, SavingUntouchedEntriesWalksThemAndChangesNothing)
{
    machine.systemReg(TwoMachineEntries);
    start();
    answerWaits({
        [this] {
            // Shown centred across the main window, which stays usable meanwhile, and clear of
            // its description line (each wait checks that).
            EXPECT_EQ(dialog->frameGeometry().center().x(), mainWindow->frameGeometry().center().x());
            click(control("saveEntryButton", dialog));
        },
        clickOn("saveEntryButton"),
    });
    runEditor();

    // One wait per value, in the key's order, with neither value changed.
    EXPECT_EQ(seen,
              (std::vector<Seen>{entrySeen("Alpha", R"(C:\alpha.exe)"), entrySeen("Beta", R"(C:\beta.exe /min)")}));
    EXPECT_EQ(runValue("Alpha"), R"(C:\alpha.exe)");
    EXPECT_EQ(runValue("Beta"), R"(C:\beta.exe /min)");
    EXPECT_EQ(messages(), std::vector<std::string>{Finished});
    // The closing message offers only an OK button.
    EXPECT_EQ(shell->prompter().shown[0].buttons, system::Buttons::Ok);
    expectEditorOver();
    // The description line still shows the last entry after the editor ends.
    EXPECT_EQ(control<QLabel>("descriptionLine")->text(), MachineRun + "Beta") << "kept until the pointer moves";
    EXPECT_FALSE(shell->hasEnded());
}

TEST_F(StartupEntryDialogTest, SaveWritesTheEditedTextAndDeleteRemovesTheEntryOnYes)
{
    machine.systemReg(TwoMachineEntries);
    start();
    shell->prompter().scriptedAnswers = {system::Answer::Yes};
    // The non-ASCII character checks that the edited text survives the trip to the registry as
    // UTF-8.
    answerWaits({typeAndSave(QString::fromUtf8(R"(C:\alpha.exe /quiet ÿ)")), clickOn("deleteEntryButton")});
    runEditor();

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], entrySeen("Beta", R"(C:\beta.exe /min)"));
    EXPECT_EQ(runValue("Alpha"), R"(C:\alpha.exe /quiet ÿ)");
    EXPECT_EQ(runValue("Beta"), std::nullopt);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Are you sure you want to remove this entry?", Finished}));
    expectEditorOver();
}

TEST_F(StartupEntryDialogTest, AnUntouchedEntryLongerThanALineHoldsIsKeptWhole)
{
    // 3 + 40 000 + 4 = 40 007 characters, more than a QLineEdit's default maximum of 32 767, so
    // saving the entry untouched must write the stored value rather than the line's text.
    const std::string longData = "C:\\" + std::string(40'000, 'a') + ".exe";
    // The same value in hive text, with each backslash doubled.
    machine.systemReg("[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run] 1797108728\n\"Long\"=\"C:\\\\" +
                      std::string(40'000, 'a') + ".exe\"\n");
    start();
    answerWaits({clickOn("saveEntryButton")});
    runEditor();

    EXPECT_EQ(runValue("Long"), longData);
    expectEditorOver();
}

TEST_F(StartupEntryDialogTest, WithoutEntriesTheUserIsToldAndNoDialogShows)
{
    start();
    // With no actions, any wait at all fails the test.
    answerWaits({});
    runEditor();

    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(messages(), std::vector<std::string>{"There are no programs in the start key."});
    expectEditorOver();
    EXPECT_FALSE(shell->hasEnded());
}

TEST_F(StartupEntryDialogTest, ASecondClickWhileTheEditorWaitsStartsNoSecondWalk)
{
    machine.systemReg(TwoMachineEntries);
    start();
    answerWaits({
        [this] {
            // The second click comes while the first walk waits; only two waits and a single
            // closing message follow.
            click(control("startupGroup"));
            click(control("saveEntryButton", dialog));
        },
        clickOn("saveEntryButton"),
    });
    runEditor();

    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(messages(), std::vector<std::string>{Finished});
    expectEditorOver();
}

TEST_F(StartupEntryDialogTest, AnEndOfTheProgramWhileTheDialogWaitsEndsTheEditorAndSavesTheRegistry)
{
    machine.systemReg(TwoMachineEntries);
    start();
    answerWaits({
        typeAndSave("C:\\edited.exe"),
        // The user closes the main window while the dialog waits for the second entry.
        [this] { mainWindow->close(); },
    });
    runEditor();

    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(shell->hasEnded());
    EXPECT_EQ(shell->exitCode(), 0);
    // Ending early skips the closing message.
    EXPECT_TRUE(messages().empty()) << "no closing message";
    expectEditorOver();
    EXPECT_FALSE(mainWindow->isVisible());
    // The hive file in the machine folder holds the edited Alpha and the untouched Beta, so the
    // registry was written out at the end.
    const std::string hive = kestrova::testing::fileText(machine.folder() / "system.reg");
    EXPECT_NE(hive.find(R"("Alpha"="C:\\edited.exe")"), std::string::npos) << hive;
    EXPECT_NE(hive.find(R"("Beta"="C:\\beta.exe /min")"), std::string::npos);
}
