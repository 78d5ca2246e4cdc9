/*
 * Tests the chooser that asks which kind of registry key to except, and the DLL exception path,
 * driven through the main window's controls. SetUp seeds registry keys and a system-folder DLL,
 * then starts the shell. It hooks waitingForChoice so that each wait records the option checked on
 * arrival, then answers the chooser on a later event-loop turn by running the optional whileShown
 * action, clicking the requested option and clicking OK. addKey and addDll load scripted input-box
 * and message-box answers before their button is clicked, so whileShown must be set before that
 * call. The tests then check the recorded messages, the defaults shown in the input boxes, and
 * what a fresh ExceptionList reads back from the file.
 */
#include "shell/ExceptionKindDialog.h"
#include "CleanerShell.h"
#include "cleaner/ExceptionList.h"
#include "shell/ApplicationFolder.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QRadioButton>

#include <deque>
#include <optional>

using namespace kestrova;
using cleaner::ExceptionSection;
using system::Answer;
using namespace kestrova::testing;

namespace {

// Keys seeded into the test machine's registry, one for each kind the chooser offers. The
// unregistered-key test depends on its CLSID being absent from this text.
constexpr const char* RegisteredKeys = R"([Software\\Classes\\CLSID\\{0002DF01-0000-0000-C000-000000000046}] 1
@="Browser"
[Software\\Classes\\TypeLib\\{EAB22AC0-30C1-11CF-A7EB-0000C05BAE0B}] 1
[Software\\Classes\\.txt] 1
@="txtfile"
[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tavrine.exe] 1
@="C:\\Program Files\\Tavrine\\Tavrine.exe"
)";

// The prompt text joins the instruction and the example with \r, exactly as the prompter records
// it, so comparisons must keep that separator.
constexpr std::string_view ClsidPrompt = "Enter the CLSID Key that you do not want NT Kestrova to read or remove.\r"
                                         "EXAMPLE: {0002DF01-0000-0000-C000-000000000046}";
constexpr std::string_view DllPrompt =
    "Enter the DLL file that you do not want NT Kestrova to register in the future.\r"
    "EXAMPLE: odbccu32.dll";

// Object names of the four radio buttons, in the order the caption test pairs them with their
// captions. The first three are expected inside the classesRootKinds group.
const char* const Options[] = {"clsidKind", "typeLibKind", "extensionKind", "appPathsKind"};

class ExceptionKindDialogTest : public CleanerShell {
  protected:
    void SetUp() override
    {
        CleanerShell::SetUp();
        // Seeded before start() so that the keys and the DLL already exist when the shell starts.
        machine.systemReg(RegisteredKeys).file(R"(C:\windows\system32\odbccu32.dll)");
        start();
        chooser = &mainWindow->keyKindChooser();
        // Each wait is answered from within it: the option chosen for this use, then OK.
        QObject::connect(chooser, &shell::ExceptionKindDialog::waitingForChoice, chooser, [this] {
            // Recorded before the deferred click below changes the selection, so it shows what the
            // chooser offered when it opened.
            selectedWhenShown.push_back(checkedOption());
            // A zero-delay timer defers the answer until after the signal handler returns, so the
            // clicks reach the chooser from the event loop while it waits.
            QTimer::singleShot(0, chooser, [this] {
                if (m_whileShown)
                    m_whileShown();
                // A null option leaves the current choice as it stands, which is how the tests
                // observe the default selection.
                if (m_option)
                    click(control(m_option, chooser));
                click(control("okButton", chooser));
            });
        });
    }

    // "Add Registry Keys not to read": the option clicked in the chooser (none: as it stands),
    // then the input boxes and the message boxes answered from the script.
    void addKey(const char* option, std::deque<std::optional<std::string>> inputs, std::deque<Answer> answers = {})
    {
        // Stored for the waitingForChoice handler, which reads it when the chooser waits. It stays
        // set until the next addKey call.
        m_option = option;
        shell->prompter().scriptedInputs = std::move(inputs);
        shell->prompter().scriptedAnswers = std::move(answers);
        // This button goes through the chooser, so the click is made with clickWithSafety and the
        // chooser is passed in, unlike addDll's plain click.
        clickWithSafety(control("addKeyNotToRead"), *chooser);
    }
    void addDll(std::deque<std::optional<std::string>> inputs, std::deque<Answer> answers = {})
    {
        shell->prompter().scriptedInputs = std::move(inputs);
        shell->prompter().scriptedAnswers = std::move(answers);
        // No kind is chosen on this path: the first message recorded is the DLL prompt itself.
        click(control("addDllNotToRegister"));
    }
    void whileShown(std::function<void()> action) { m_whileShown = std::move(action); }

    // Returns the object name of the first checked option, or "none" when no radio button is
    // checked.
    std::string checkedOption()
    {
        for (const char* option : Options) {
            if (control<QRadioButton>(option, chooser)->isChecked())
                return option;
        }
        return "none";
    }
    // The input boxes' defaults, in order.
    std::vector<std::string> inputDefaults() const
    {
        std::vector<std::string> defaults;
        for (const auto& shown : shell->prompter().shown) {
            // Input boxes are the shown entries without buttons. Message boxes carry buttons and
            // are skipped here.
            if (!shown.buttons)
                defaults.push_back(shown.defaultText);
        }
        return defaults;
    }
    std::string excepted(ExceptionSection section, std::string_view name)
    {
        // Reads through a new ExceptionList on the shell's paths, so each check sees what reached
        // the file rather than the dialog's state. An absent entry reads as an empty string.
        return cleaner::ExceptionList(shell->paths(), shell::ApplicationFolderPath).value(section, name);
    }

    shell::ExceptionKindDialog* chooser = nullptr;
    std::vector<std::string> selectedWhenShown;

  private:
    // Null until a test calls addKey with an option.
    const char* m_option = nullptr;
    std::function<void()> m_whileShown;
};

TEST_F(ExceptionKindDialogTest, TheChooserCarriesItsTextsAndOnlyOkTakesItAway)
{
    std::optional<bool> closed;
    whileShown([&] {
        // close() is attempted while the chooser waits and must return false. The chooser is
        // non-modal and has no close button, so only OK hides it.
        closed = chooser->close();
        EXPECT_FALSE(chooser->isModal());
        EXPECT_FALSE(chooser->windowFlags() & Qt::WindowCloseButtonHint);
    });
    // The null option keeps the default choice, and the nullopt input cancels the input box, so
    // nothing is written.
    addKey(nullptr, {std::nullopt});
    EXPECT_EQ(closed, false);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(caption("instruction", chooser), "Select the type of Key you do not want Kestrova to read or remove.");
    EXPECT_EQ(control("instruction", chooser)->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(control<QGroupBox>("classesRootKinds", chooser)->title(), "HKEY_CLASSES_ROOT\\");
    EXPECT_EQ(caption("machineRoot", chooser), "HKEY_LOCAL_MACHINE");
    EXPECT_EQ(caption("okButton", chooser), "OK");
    const QString optionCaptions[] = {"CLSID Key", "TypeLib Key", "Extension Key   \".txt\"", "App Paths Key"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(caption(Options[i], chooser), optionCaptions[i]);
    // Only the first three kinds sit in the classes-root group. The App Paths option lies outside
    // it, beside the machine-root caption.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(control(Options[i], chooser)->parentWidget(), control("classesRootKinds", chooser)) << Options[i];
}

TEST_F(ExceptionKindDialogTest, TheChooserStartsAtClsidAndKeepsTheLastChoiceOfAnyKind)
{
    addKey(nullptr, {std::nullopt});
    addKey("appPathsKind", {std::nullopt});
    addKey("clsidKind", {std::nullopt});
    addKey("extensionKind", {std::nullopt});
    // Each wait shows the option left by the previous use. The first is CLSID by default, the
    // third shows App Paths chosen in the second, and the fourth shows CLSID chosen in the third.
    EXPECT_EQ(selectedWhenShown, (std::vector<std::string>{"clsidKind", "clsidKind", "appPathsKind", "clsidKind"}));
    // The App Paths kind, outside the frame, gives the choice back to CLSID like any other.
    EXPECT_EQ(messages(), (std::vector<std::string>{std::string(ClsidPrompt),
                                                    "Enter the App Paths Key that you do not want Kestrova to read "
                                                    "or remove.\rEXAMPLE: Tavrine.exe",
                                                    std::string(ClsidPrompt),
                                                    "Enter the file extension Key that you do not want Kestrova to "
                                                    "read or remove.\rEXAMPLE: .txt"}));
    // Every input box was cancelled, so the list file must not exist at all.
    EXPECT_FALSE(std::filesystem::exists(machine.hostPath(ExceptionListFile))) << "nothing typed, nothing written";
}

TEST_F(ExceptionKindDialogTest, EachKindOfKeyIsAskedForCheckedConfirmedAndWrittenToItsSection)
{
    const struct {
        const char* option;
        std::string answer;
        std::string prompt;
        std::string confirmation;
        ExceptionSection section;
    } kinds[] = {
        {"clsidKind", "{0002DF01-0000-0000-C000-000000000046}", std::string(ClsidPrompt),
         "Do you want NT Kestrova not to read or remove the key "
         "HKEY_CLASSES_ROOT\\CLSID\\{0002DF01-0000-0000-C000-000000000046}",
         ExceptionSection::ClassKey},
        {"typeLibKind", "{EAB22AC0-30C1-11CF-A7EB-0000C05BAE0B}",
         "Enter the TypeLib Key that you do not want NT Kestrova to read or remove.\r"
         "EXAMPLE: {0002DF01-0000-0000-C000-000000000046}",
         "Do you want NT Kestrova not to read or remove the key "
         "HKEY_CLASSES_ROOT\\TypeLib\\{EAB22AC0-30C1-11CF-A7EB-0000C05BAE0B}",
         ExceptionSection::TypeLib},
        {"extensionKind", ".txt",
         "Enter the file extension Key that you do not want Kestrova to read or remove.\rEXAMPLE: .txt",
         "Do you want Kestrova not to read or remove the key HKEY_CLASSES_ROOT\\.txt", ExceptionSection::Extension},
        {"appPathsKind", "Tavrine.exe",
         "Enter the App Paths Key that you do not want Kestrova to read or remove.\rEXAMPLE: Tavrine.exe",
         "Do you want Kestrova not to read or remove the key "
         "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\Currentversion\\App Paths\\Tavrine.exe",
         ExceptionSection::AppPaths},
    };
    for (const auto& kind : kinds) {
        // Cleared on each pass so that messages() holds only this kind's prompt and its
        // confirmation.
        shell->prompter().shown.clear();
        // Each answer exists in RegisteredKeys, so it passes the existence check and reaches the
        // Yes confirmation.
        addKey(kind.option, {kind.answer}, {Answer::Yes});
        EXPECT_EQ(messages(), (std::vector<std::string>{kind.prompt, kind.confirmation})) << kind.option;
        EXPECT_EQ(excepted(kind.section, kind.answer), "1") << kind.option;
    }
    // The extension answer written under Extension must not also appear under ClassKey.
    EXPECT_EQ(excepted(ExceptionSection::ClassKey, ".txt"), "") << "each answer in its own section only";
}

TEST_F(ExceptionKindDialogTest, ARejectedKeyComesBackAsTheDefaultUntilTheUserGivesUp)
{
    // Each bad answer fails a different check, in this order: a missing }, a length other than 38,
    // a missing {, and finally a well-formed key that is absent from the registry.
    const std::string noClosingBrace = "{0002DF01-0000-0000-C000-000000000046";
    const std::string tooShort = "{0002DF01-0000-0000-C000-00000000046}";
    const std::string noOpeningBrace = "0002DF01-0000-0000-C000-000000000046}";
    const std::string unregistered = "{0002DF01-0000-0000-C000-000000000099}";
    // The empty last answer ends the loop, so only the prompt follows the unregistered key's
    // error.
    addKey("clsidKind", {noClosingBrace, tooShort, noOpeningBrace, unregistered, ""});

    const std::string prompt(ClsidPrompt);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              prompt, "The Key you entered is not valid, it does not contain the charactor }", prompt,
                              "The Key you entered is not a valid Key, it does not contain the correct number of "
                              "charactors, 38.",
                              prompt, "The Key you entered is not valid, it does not contain the charactor {", prompt,
                              "The Key HKEY_CLASSES_ROOT\\CLSID\\" + unregistered +
                                  " does not exist. Check your entry and try again.",
                              prompt}));
    // Each rejected answer becomes the next box's default, while the first box starts empty.
    EXPECT_EQ(inputDefaults(), (std::vector<std::string>{"", noClosingBrace, tooShort, noOpeningBrace, unregistered}));
    EXPECT_FALSE(std::filesystem::exists(machine.hostPath(ExceptionListFile)));
}

TEST_F(ExceptionKindDialogTest, AKeyNameTheListCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    // Each name holds an equals sign, brackets, a leading semicolon or a backslash.
    for (const std::string answer : {"Tavrine=.exe", "[Tavrine.exe]", ";Tavrine.exe", "App\\Tavrine.exe"}) {
        shell->prompter().shown.clear();
        addKey("appPathsKind", {answer, std::nullopt}, {Answer::Yes});
        // Three messages are expected: the prompt, a refusal, and the prompt again, which the
        // nullopt cancels. No confirmation is shown, so the queued Yes is never used.
        ASSERT_EQ(messages().size(), 3u) << answer;
        EXPECT_FALSE(messages()[1].starts_with("Do you want")) << answer << ": " << messages()[1];
        EXPECT_EQ(inputDefaults(), (std::vector<std::string>{"", answer}));
    }
    EXPECT_FALSE(std::filesystem::exists(machine.hostPath(ExceptionListFile)));
}

TEST_F(ExceptionKindDialogTest, NoAtTheConfirmationWritesNothing)
{
    addKey("extensionKind", {".txt"}, {Answer::No});
    // Only the prompt and the confirmation are shown, and the No answer leaves the entry empty.
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(excepted(ExceptionSection::Extension, ".txt"), "");
}

TEST_F(ExceptionKindDialogTest, ASecondClickWhileTheChooserWaitsBringsItForward)
{
    // The second click arrives while the chooser waits. It records no second choice and opens no
    // second input box.
    whileShown([this] { click(control("addKeyNotToRead")); });
    addKey("extensionKind", {std::nullopt});
    EXPECT_EQ(selectedWhenShown.size(), 1u);
    EXPECT_EQ(messages().size(), 1u) << "one input box, from the one handler that waited";
}

TEST_F(ExceptionKindDialogTest, ClosingTheMainWindowWhileTheChooserWaitsEndsTheProgramWithoutAsking)
{
    // Closing the main window during the wait ends the shell before any prompt appears, so the
    // scripted answers are never used.
    whileShown([this] { mainWindow->close(); });
    addKey("extensionKind", {".txt"}, {Answer::Yes});
    EXPECT_TRUE(shell->hasEnded());
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(std::filesystem::exists(machine.hostPath(ExceptionListFile)));
}

TEST_F(ExceptionKindDialogTest, ADllOfTheSystemFolderIsAddedAfterTheRejectedAnswersComeBack)
{
    // missing.dll is resolved in the system folder and rejected. The relative path is rejected by
    // a message answered with Ok, whose text is not checked here. The bare name is then confirmed
    // with Yes.
    addDll({"missing.dll", R"(..\system32\odbccu32.dll)", "odbccu32.dll"}, {Answer::Ok, Answer::Ok, Answer::Yes});
    const std::string prompt(DllPrompt);
    ASSERT_EQ(messages().size(), 6u);
    EXPECT_EQ(messages()[0], prompt);
    EXPECT_EQ(messages()[1],
              R"(The file C:\windows\system32\missing.dll does not exist. Check your entry and try again.)");
    EXPECT_EQ(messages()[2], prompt);
    EXPECT_EQ(messages()[4], prompt);
    EXPECT_EQ(messages()[5],
              R"(Do you want NT Kestrova not to attempt to register the file C:\windows\system32\odbccu32.dll)");
    // Both rejected answers come back as the following box's default.
    EXPECT_EQ(inputDefaults(), (std::vector<std::string>{"", "missing.dll", R"(..\system32\odbccu32.dll)"}));
    EXPECT_EQ(excepted(ExceptionSection::BadFiles, "odbccu32.dll"), "1");
}

TEST_F(ExceptionKindDialogTest, AListThatCannotBeWrittenIsReportedNotPassedOverInSilence)
{
    // A folder where the list should be.
    machine.folder(ExceptionListFile);
    addDll({"odbccu32.dll"}, {Answer::Yes});
    ASSERT_EQ(messages().size(), 3u);
    // The failure is reported as a third message after the prompt and the confirmation.
    EXPECT_TRUE(messages()[2].starts_with("The entry could not be added to the exception list.\r")) << messages()[2];
}

} // namespace
