/*
 * Tests the main window's cleaning run and the quoted-path dialog through the launched program,
 * with the run's phases replaced by a test's own steps. runSteps installs a factory that makes a
 * single StepsPhase, so the steps run inside a real run: after the confirmation question, before
 * the summary, with the window busy. seen() captures the enabled entry points, the wait cursor,
 * the description-in-use flag and the registration advice as one WindowSeen. idle() is the state
 * with every entry point enabled and nothing else. The dialog is answered from its
 * waitingForAnswer signal through a zero-delay timer, so the answering click lands inside the
 * dialog's wait.
 */
#include "CleanerShell.h"
#include "cleaner/CleaningContext.h"
#include "cleaner/CleaningPhase.h"
#include "cleaner/QuotedPathController.h"
#include "platform/TextEncoding.h"
#include "shell/QuotedPathDialog.h"
#include "support/RegFileText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>

#include <functional>
#include <stdexcept>

using namespace kestrova;
using cleaner::CleaningContext;
using cleaner::QuotedPathButton;
using system::Answer;
using system::RegRoot;
using namespace kestrova::testing;

namespace {

constexpr std::string_view DeadClass = "{0B0B0B0B-1111-2222-3333-444444444444}";
constexpr std::string_view LiveClass = "{0C0C0C0C-1111-2222-3333-444444444444}";
constexpr std::string_view QuotedClass = "{0D0D0D0D-1111-2222-3333-444444444444}";
// DeadClass has a server key pointing at a DLL, LiveClass has only a default value, and
// QuotedClass's server value is wrapped in quotes.
constexpr const char* Classes = R"([Software\\Classes\\CLSID\\{0B0B0B0B-1111-2222-3333-444444444444}] 1
@="Dead"
[Software\\Classes\\CLSID\\{0B0B0B0B-1111-2222-3333-444444444444}\\InprocServer32] 1
@="C:\\windows\\system32\\gone.dll"
[Software\\Classes\\CLSID\\{0C0C0C0C-1111-2222-3333-444444444444}] 1
@="Live"
[Software\\Classes\\CLSID\\{0D0D0D0D-1111-2222-3333-444444444444}\\InprocServer32] 1
@="\"C:\\Program Files\\Quoted\\q.dll\""
)";

constexpr std::string_view Question = "Do you want to clean the Registry?";
// Summary shown after a run that removed something; in the message box RunAgain follows it after
// two carriage returns.
constexpr std::string_view Cleaned =
    R"(The Registry has been cleaned and the file C:\windows\system32\KvUndo.reg has been created. To undo the )"
    R"(changes, click on Undo Changes made in Registry or double click on the file C:\windows\system32\KvUndo.reg)";
// Summary when a run removes nothing.
constexpr std::string_view NothingFound = "No file system errors found in the Registry";
constexpr std::string_view RunAgain = "You should click on Find File Errors in the Registry again to locate additional "
                                      "errors after you have reviewed the KVundo file.";

// Every entry point of the main window: none takes a command while a run lasts.
const char* const EntryPoints[] = {"findFileErrors", "takeSnapshot", "help", "exit",    "viewRegistryChanges",     "undoRegistryChanges",
                                   "startupGroup",   "viewSavedSnapshots",   "viewSavedKeys",  "addKeyNotToRead", "addDllNotToRegister"};

// A phase made of a test's own steps.
class StepsPhase final : public cleaner::CleaningPhase {
  public:
    // Lets a test's lambda run as the run's only phase, with the run's live context.
    explicit StepsPhase(std::function<void(CleaningContext&)> steps) : m_steps(std::move(steps)) {}
    void run(CleaningContext& context) override { m_steps(context); }

  private:
    std::function<void(CleaningContext&)> m_steps;
};

// The main window as the user sees it at one moment.
struct WindowSeen {
    // Filled in EntryPoints order, so two states compare equal only if the same entries are
    // enabled.
    std::vector<std::string> enabledEntryPoints;
    bool hourglass = false;
    bool showMe = false;
    bool monthlyAdvice = false; // the registration advice

    bool operator==(const WindowSeen&) const = default;
};

void PrintTo(const WindowSeen& seen, std::ostream* out)
{
    *out << "{enabled:";
    for (const auto& name : seen.enabledEntryPoints)
        *out << " " << name;
    *out << "; hourglass " << seen.hourglass << ", descriptionInUse " << seen.showMe << ", registration advice " << seen.monthlyAdvice << "}";
}

class CleaningWindowsTest : public CleanerShell {
  protected:
    void SetUp() override
    {
        CleanerShell::SetUp();
        // Where the two shell folder repairs write, and a saved report so that every entry point
        // of the main window is usable before the run.
        machine.systemReg(Classes)
            .folder(R"(C:\windows\Fonts)")
            .folder(R"(C:\Recycled)")
            .file(R"(C:\Program Files\NT Kestrova\Reports\Monday.txt)");
    }

    // The next runs consist of the steps alone.
    void runSteps(std::function<void(CleaningContext&)> steps)
    {
        // The factory is called for each run, so every run gets a fresh phase; steps is captured
        // by value, so it outlives this call.
        mainWindow->useCleaningPhases([steps] {
            std::vector<std::unique_ptr<cleaner::CleaningPhase>> phases;
            phases.push_back(std::make_unique<StepsPhase>(steps));
            return phases;
        });
    }

    WindowSeen seen()
    {
        WindowSeen now;
        for (const char* name : EntryPoints) {
            if (control(name)->isEnabled())
                now.enabledEntryPoints.emplace_back(name);
        }
        // The hourglass is read from the application's override cursor; with none set, there is no
        // hourglass.
        const QCursor* pointer = QGuiApplication::overrideCursor();
        now.hourglass = pointer && pointer->shape() == Qt::WaitCursor;
        now.showMe = shell->mainWindowState().descriptionInUse;
        now.monthlyAdvice = control("registrationAdvice")->isVisible();
        return now;
    }

    WindowSeen idle()
    {
        return {std::vector<std::string>(std::begin(EntryPoints), std::end(EntryPoints)), false, false, false};
    }

    bool hasClass(std::string_view name)
    {
        // Reads through the program's services, so it sees the live registry rather than the saved
        // hive.
        return shell->services().registry.hasKey(RegRoot::ClassesRoot, classKey(name));
    }
    static std::string classKey(std::string_view name) { return "CLSID\\" + std::string(name); }
    // The undo file's text: it is UTF-16LE after its byte-order mark.
    std::string undoFile() const
    {
        return kestrova::testing::readRegFileText(machine.hostPath(R"(C:\windows\system32\KvUndo.reg)"));
    }
    std::string desktopIni(const char* windowsPath) const { return fileText(machine.hostPath(windowsPath)); }
};

TEST_F(CleaningWindowsTest, AConfirmedRunKeepsTheWindowBusyThenSummarisesAndRepairsTheShellFolders)
{
    start();
    ASSERT_EQ(seen(), idle());
    std::optional<WindowSeen> during;
    QString progressUnderThePointer;
    // The steps record the window mid-run, show progress, try a disabled entry point, and remove
    // DeadClass so the run has something to summarise.
    runSteps([&](CleaningContext& context) {
        // As when a message box of the run closes: the window comes to the front again.
        QApplication::setActiveWindow(mainWindow);
        during = seen();
        // The progress line stays under the pointer, and a click on a disabled entry does nothing.
        context.view.showProgress("Scanning Registry Key: \rHKEY_CLASSES_ROOT\\ CLSID");
        hoverAt(mainWindow, {5, 5});
        progressUnderThePointer = caption("descriptionLine");
        click(control("undoRegistryChanges"));
        ASSERT_TRUE(context.removal.removeKey(RegRoot::ClassesRoot, classKey(DeadClass)));
    });
    // This single Ok answers the confirmation question so the phases run.
    shell->prompter().scriptedAnswers = {Answer::Ok};
    click(control("findFileErrors"));

    EXPECT_EQ(messages(),
              (std::vector<std::string>{std::string(Question), std::string(Cleaned) + "\r\r" + std::string(RunAgain)}));
    ASSERT_TRUE(during.has_value()) << "the run reached its phases";
    // During the run: no entry point enabled, the wait cursor on, the description line in use, and
    // the registration advice shown.
    EXPECT_EQ(*during, (WindowSeen{{}, true, true, true}));
    // The carriage return in the progress text shows as a newline on the description line.
    EXPECT_EQ(progressUnderThePointer, "Scanning Registry Key: \nHKEY_CLASSES_ROOT\\ CLSID");

    WindowSeen after = idle();
    after.monthlyAdvice = true; // until the registration pass or skipDllRegistration takes it away
    EXPECT_EQ(seen(), after);
    // The description line keeps only the summary, without the RunAgain advice that the message
    // box added.
    EXPECT_EQ(caption("descriptionLine"), QString::fromStdString(std::string(Cleaned)));
    EXPECT_TRUE(shell->mainWindowState().undoFileStarted);

    EXPECT_FALSE(hasClass(DeadClass));
    EXPECT_TRUE(hasClass(LiveClass));
    // The removed key is recorded in the undo file, so the removal can be undone.
    EXPECT_NE(undoFile().find("[HKEY_CLASSES_ROOT\\CLSID\\" + std::string(DeadClass) + "]"), std::string::npos)
        << undoFile();
    // The run also writes both Desktop.ini files, in the folders laid out in SetUp, with exactly
    // these texts.
    EXPECT_EQ(desktopIni(R"(C:\windows\Fonts\Desktop.ini)"),
              "[.ShellClassInfo]\r\nUICLSID={BD84B380-8CA2-1069-AB1D-08000948F534}\r\n");
    EXPECT_EQ(desktopIni(R"(C:\Recycled\Desktop.ini)"),
              "[.ShellClassInfo]\r\nCLSID={645FF040-5081-101B-9F08-00AA002F954E}\r\n");
}

TEST_F(CleaningWindowsTest, CancelAtTheQuestionChangesNothing)
{
    start();
    bool phasesRan = false;
    runSteps([&](CleaningContext&) { phasesRan = true; });
    const QString description = caption("descriptionLine");
    // With no answer scripted the run stops at its question: the phases never run, the window
    // stays idle, and none of the run's files is created.
    click(control("findFileErrors"));

    EXPECT_EQ(messages(), std::vector<std::string>{std::string(Question)});
    EXPECT_FALSE(phasesRan);
    EXPECT_EQ(seen(), idle());
    EXPECT_EQ(caption("descriptionLine"), description);
    EXPECT_TRUE(hasClass(DeadClass));
    for (const char* file : {R"(C:\windows\system32\KvUndo.reg)", R"(C:\windows\Fonts\Desktop.ini)",
                             R"(C:\Recycled\Desktop.ini)", ExceptionListFile.data()})
        EXPECT_FALSE(std::filesystem::exists(machine.hostPath(file))) << file;
}

TEST_F(CleaningWindowsTest, TheOptionsReachTheRunAndItsEndLeavesEachEntryPointAsItWas)
{
    // Without saved reports, viewSavedSnapshots stays disabled after the run.
    std::filesystem::remove_all(machine.hostPath(R"(C:\Program Files\NT Kestrova\Reports)"));
    start();
    control<QCheckBox>("skipDllRegistration")->setChecked(true);
    control<QCheckBox>("skipFontCheck")->setChecked(true);
    // This keeps takeSnapshot disabled after the run.
    mainWindow->disableSnapshotEntry();
    cleaner::CleaningOptions options;
    // The steps copy the options and remove nothing, so the run ends with the nothing-found
    // summary.
    runSteps([&](CleaningContext& context) { options = context.options; });
    shell->prompter().scriptedAnswers = {Answer::Ok};
    click(control("findFileErrors"));

    // Only the two checked boxes are set, and the run keeps its pauses and is not a dry run.
    EXPECT_TRUE(options.skipDllRegistration && !options.skipOcxRegistration && options.skipFontCheck && !options.slowDllRegistration);
    EXPECT_TRUE(options.pauses && !options.dryRun);
    EXPECT_EQ(messages().back(), NothingFound);
    EXPECT_EQ(caption("descriptionLine"), QString::fromStdString(std::string(NothingFound)));
    // No second snapshot, no saved snapshots to view, and no monthly note with DLLs left alone.
    WindowSeen after = idle();
    std::erase_if(after.enabledEntryPoints,
                  [](const std::string& name) { return name == "takeSnapshot" || name == "viewSavedSnapshots"; });
    EXPECT_EQ(seen(), after);
}

TEST_F(CleaningWindowsTest, TheQuotedPathDialogAnswersTheRunFromBesideTheMainWindow)
{
    start();
    auto& dialog = mainWindow->quotedPathDialog();
    std::optional<WindowSeen> whileAsked;
    QString shownText, shownCaption, shownKey, description;
    bool descriptionInSight = false;
    // Everything is read while the dialog waits; the edit and the click are posted through a
    // zero-delay timer so they run inside that wait.
    QObject::connect(&dialog, &shell::QuotedPathDialog::waitingForAnswer, &dialog, [&] {
        whileAsked = seen();
        shownText = control<QLineEdit>("valueLine", &dialog)->text();
        shownCaption = caption("exceptionButton", &dialog);
        shownKey = caption("keySubject", &dialog);
        description = caption("descriptionLine");
        // True when the dialog's frame does not cover the description line on screen.
        descriptionInSight = !dialog.frameGeometry().intersects(kestrova::testing::screenRect(*control("descriptionLine")));
        QTimer::singleShot(0, &dialog, [&] {
            auto* text = control<QLineEdit>("valueLine", &dialog);
            text->selectAll();
            text->insert(R"(C:\Program Files\Quoted\q.dll)");
            click(control("exceptionButton", &dialog));
        });
    });
    bool keyLeft = false;
    // The steps fake a class scan at QuotedClass's server key, so the description line and the
    // dialog have a key to name, then ask as the run would.
    runSteps([&](CleaningContext& context) {
        system::ScanState& scan = context.scan();
        scan.inClassScan = true;
        scan.scanKey = "CLSID\\";
        scan.scanSubPath = std::string(QuotedClass) + "\\InprocServer32";
        context.registry().enumKeyName = std::string(QuotedClass);
        context.showScanning(RegRoot::ClassesRoot, scan.scanKey + scan.scanSubPath);
        keyLeft = cleaner::askAboutQuotedPath(context, RegRoot::ClassesRoot, R"("C:\Program Files\Quoted\q.dll")",
                                              cleaner::AddToExceptionsCaption);
        // Class-scan state is reset so nothing later in the run sees the faked scan.
        scan.inClassScan = false;
    });
    shell->prompter().scriptedAnswers = {Answer::Ok};
    // The safety hides the dialog if no answer reaches it, so a fault fails the test instead of
    // hanging it.
    clickWithSafety(control("findFileErrors"), dialog);

    ASSERT_TRUE(whileAsked.has_value());
    EXPECT_EQ(whileAsked->enabledEntryPoints, std::vector<std::string>{}) << "the run still holds the window";
    EXPECT_FALSE(whileAsked->hourglass) << "the dialog is answered with the ordinary pointer";
    EXPECT_EQ(shownText, R"("C:\Program Files\Quoted\q.dll")");
    EXPECT_EQ(shownCaption, "Add to exception list and continue. Do not verify this key");
    // The dialog names the key it asks about, as the description line does, and leaves that line
    // in sight.
    EXPECT_EQ(shownKey, description);
    EXPECT_NE(shownKey.indexOf("CLSID\\" + QString::fromLatin1(QuotedClass.data(), static_cast<qsizetype>(QuotedClass.size())) + "\\InprocServer32"), -1)
        << shownKey.toStdString();
    EXPECT_TRUE(descriptionInSight);
    EXPECT_TRUE(keyLeft);
    EXPECT_FALSE(dialog.isVisible());
    // The value is saved as typed, without quotes, and the class goes into the exception list with
    // "=1".
    EXPECT_EQ(
        shell->services().registry.GetRegValue(classKey(QuotedClass) + "\\InprocServer32", "", RegRoot::ClassesRoot),
        R"(C:\Program Files\Quoted\q.dll)");
    EXPECT_NE(exceptionList().find(std::string(QuotedClass) + "=1"), std::string::npos) << exceptionList();
    EXPECT_NE(undoFile().find(R"(@="\"C:\\Program Files\\Quoted\\q.dll\"")"), std::string::npos)
        << "the value as it was, to undo the edit: " << undoFile();
}

TEST_F(CleaningWindowsTest, ClosingTheMainWindowDuringARunEndsItWithTheRemovalsSavedAndRecorded)
{
    start();
    bool closed = true;
    bool goneOn = false;
    runSteps([&](CleaningContext& context) {
        ASSERT_TRUE(context.removal.removeKey(RegRoot::ClassesRoot, classKey(DeadClass)));
        // The close box: the window stays until the run has unwound at its next yield.
        closed = mainWindow->close();
        // The yield is where the run sees the close and unwinds; goneOn staying false shows that
        // nothing after it ran, so LiveClass survives.
        context.ui.Yield();
        goneOn = true;
        context.removal.removeKey(RegRoot::ClassesRoot, classKey(LiveClass));
    });
    shell->prompter().scriptedAnswers = {Answer::Ok};
    click(control("findFileErrors"));

    // close() is refused while a run lasts, and the program then ends with exit code 0, no summary
    // and no wait cursor left.
    EXPECT_FALSE(closed);
    EXPECT_FALSE(goneOn);
    EXPECT_TRUE(shell->hasEnded());
    EXPECT_EQ(shell->exitCode(), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{std::string(Question)}) << "no summary";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The hive on disk is read directly: DeadClass's removal was saved and recorded in the undo
    // file, while the Desktop.ini repair never ran.
    const std::string savedHive = fileText(machine.folder() / "system.reg");
    EXPECT_EQ(savedHive.find(DeadClass), std::string::npos);
    EXPECT_NE(savedHive.find(LiveClass), std::string::npos);
    EXPECT_NE(undoFile().find("[HKEY_CLASSES_ROOT\\CLSID\\" + std::string(DeadClass) + "]"), std::string::npos)
        << undoFile();
    EXPECT_FALSE(std::filesystem::exists(machine.hostPath(R"(C:\windows\Fonts\Desktop.ini)")));
}

TEST_F(CleaningWindowsTest, ARunStoppedByAnUnexpectedErrorGivesTheWindowBack)
{
    start();
    // An exception from a phase is shown with its message, the window returns to idle with the
    // advice showing, and the program keeps running.
    runSteps([](CleaningContext&) { throw std::runtime_error("a phase broke"); });
    shell->prompter().scriptedAnswers = {Answer::Ok};
    click(control("findFileErrors"));

    EXPECT_EQ(messages().back(), "This action stopped because of an unexpected error: a phase broke");
    WindowSeen after = idle();
    after.monthlyAdvice = true;
    EXPECT_EQ(seen(), after);
    EXPECT_FALSE(shell->hasEnded());
}

// The dialog on its own, answered from within its wait.
class QuotedPathDialogTest : public CleanerShell {
  protected:
    // Asks the dialog directly, with user run from a zero-delay timer inside the wait. The
    // connection is dropped afterwards because its lambda holds references to this call's locals.
    cleaner::QuotedPathAnswer ask(std::string_view value, std::string_view exceptionButtonCaption,
                                  std::function<void(shell::QuotedPathDialog&)> user)
    {
        shell::QuotedPathDialog& dialog = mainWindow->quotedPathDialog();
        const auto connection = QObject::connect(&dialog, &shell::QuotedPathDialog::waitingForAnswer, &dialog, [&] {
            // The exception button's caption is read as soon as the wait starts.
            shownCaption = caption("exceptionButton", &dialog);
            QTimer::singleShot(0, &dialog, [&] { user(dialog); });
        });
        const cleaner::QuotedPathAnswer answer = dialog.ask(value, exceptionButtonCaption);
        QObject::disconnect(connection);
        return answer;
    }
    QString shownCaption;
};

TEST_F(QuotedPathDialogTest, EachButtonHandsBackItsAnswerAndTheTextAsItStands)
{
    start();
    constexpr std::string_view Value = R"("C:\Program Files\App\app.exe" /run)";
    const struct {
        const char* button;
        std::optional<QString> typed;
        QuotedPathButton pressed;
        std::string text;
    } cases[] = {
        {"saveAndVerifyButton", std::nullopt, QuotedPathButton::SaveAndVerify, std::string(Value)},
        {"saveAndVerifyButton", R"(C:\Program Files\App\app.exe /run)", QuotedPathButton::SaveAndVerify,
         R"(C:\Program Files\App\app.exe /run)"},
        {"exceptionButton", std::nullopt, QuotedPathButton::AddToExceptions, std::string(Value)},
    };
    for (const auto& each : cases) {
        const cleaner::QuotedPathAnswer answer = ask(Value, cleaner::DoNotVerifyCaption, [&](shell::QuotedPathDialog& dialog) {
            if (each.typed) {
                auto* text = control<QLineEdit>("valueLine", &dialog);
                text->selectAll();
                text->insert(*each.typed);
            }
            click(control(each.button, &dialog));
        });
        EXPECT_EQ(answer.button, each.pressed) << each.button;
        EXPECT_EQ(answer.text, each.text) << each.button;
        // DoNotVerifyCaption is shown on the exception button as this text.
        EXPECT_EQ(shownCaption, "Do not verify this Key");
    }
}

TEST_F(QuotedPathDialogTest, ItExplainsItselfAndOnlyItsButtonsTakeItAway)
{
    start();
    const cleaner::QuotedPathAnswer answer =
        ask("\"x.dll\"", cleaner::AddToExceptionsCaption, [&](shell::QuotedPathDialog& dialog) {
            // The dialog is shown but not modal, so the main window stays usable, and close() is
            // refused.
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_FALSE(dialog.isModal());
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_FALSE(dialog.close()) << "no close box";
            const Qt::WindowFlags flags = dialog.windowFlags();
            EXPECT_FALSE(flags &
                         (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            // It is centred horizontally on the main window and kept clear of the description
            // line.
            EXPECT_EQ(dialog.frameGeometry().center().x(), mainWindow->frameGeometry().center().x());
            EXPECT_FALSE(dialog.frameGeometry().intersects(kestrova::testing::screenRect(*control("descriptionLine"))));
            // The key label's text can be selected with the mouse or the keyboard.
            const Qt::TextInteractionFlags key = control<QLabel>("keySubject", &dialog)->textInteractionFlags();
            EXPECT_TRUE(key.testFlag(Qt::TextSelectableByMouse) && key.testFlag(Qt::TextSelectableByKeyboard));
            EXPECT_EQ(caption("explanation", &dialog),
                      "The following line was found, it contains quotes that make the file name and path invalid. You "
                      "may edit this entry now and Kestrova will fix the entry and verify that the file exists. Remove "
                      "the quotes and then click on Save editing and continue or Add to exception list and continue to "
                      "bypass this key now and in the future.");
            EXPECT_EQ(caption("saveAndVerifyButton", &dialog), "Save editing and continue. Verify this key (recommended)");
            click(control("saveAndVerifyButton", &dialog));
        });
    EXPECT_EQ(answer.button, QuotedPathButton::SaveAndVerify);
    // AddToExceptionsCaption is shown on the exception button as this longer text.
    EXPECT_EQ(shownCaption, "Add to exception list and continue. Do not verify this key");
}

} // namespace
