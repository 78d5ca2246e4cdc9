/*
 * Tests the interactive startup editor through EditorWorld. A test scripts the user's steps in the
 * view and the answers to questions in ui, then runs the editor to its end. The tests check which
 * entries were offered and in what order, which messages were shown, what the registry holds
 * afterwards, and what was recorded before each change. They also inject faults through
 * FaultyRegistry and end the program while the dialog waits. Keys are visited in this order:
 * machine Run, machine RunServices, user RunServices, user Run, then any RunOnce keys and the
 * 32-bit view's keys.
 */
#include "EditorWorld.h"

#include "system/RegistryText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

using namespace kestrova;
using namespace kestrova::startup;
using namespace kestrova::startup::testing;
using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;
using system::Answer;
using system::Buttons;

namespace {

// What the main window's description line shows for an entry of each key.
const std::string MachineRun =
    "Registry Key: \rHKEY_LOCAL_MACHINE\\ Software\\Microsoft\\Windows\\Currentversion\\Run\\";
const std::string MachineServices =
    "Registry Key: \rHKEY_LOCAL_MACHINE\\ Software\\Microsoft\\Windows\\Currentversion\\RunServices\\";
const std::string UserServices =
    "Registry Key: \rHKEY_CURRENT_USER\\ Software\\Microsoft\\Windows\\Currentversion\\RunServices\\";
const std::string UserRun = "Registry Key: \rHKEY_CUURENT_USER\\ Software\\Microsoft\\Windows\\Currentversion\\Run\\";

// The only message texts the tests expect, besides the undo-file error.
const std::string Finished = "Finished checking the startup group.";
const std::string NothingFound = "There are no programs in the start key.";
const std::string RemoveQuestion = "Are you sure you want to remove this entry?";

// Three entries in the machine's Run key and an empty machine RunServices key; the user hive is
// left empty.
constexpr std::string_view ThreeMachineEntries = R"(
[Software\\Microsoft\\Windows\\CurrentVersion\\Run]
"Alpha"="C:\\alpha.exe"
"Beta"="C:\\beta.exe"
"Gamma"="C:\\gamma.exe"

[Software\\Microsoft\\Windows\\CurrentVersion\\RunServices]
)";

// Only the texts, in the order they were shown, so tests can compare whole sequences.
std::vector<std::string> messages(const kestrova::testing::ScriptedUserInterface& ui)
{
    std::vector<std::string> texts;
    for (const auto& shown : ui.shown)
        texts.push_back(shown.text);
    return texts;
}

} // namespace

TEST(StartupEditor, WithoutEntriesSaysSoAndShowsNoDialog)
{
    // With two empty bodies there is nothing to offer, so the editor never shows its dialog.
    EditorWorld world("", "");
    world.runEditor();

    ASSERT_EQ(world.ui.shown.size(), 1u);
    EXPECT_EQ(world.ui.shown[0].text, NothingFound);
    EXPECT_EQ(world.ui.shown[0].buttons, Buttons::Ok);
    EXPECT_EQ(world.view.dialogShows, 0);
    // The description line is marked in use once at the start and released once at the end, even
    // with nothing to offer.
    EXPECT_EQ(world.view.showMe, (std::vector<bool>{true, false}));
    // The machine's keys are created; the user's are only visited when they exist.
    EXPECT_TRUE(world.keyExists(HKEY_LOCAL_MACHINE, RunPath));
    EXPECT_TRUE(world.keyExists(HKEY_LOCAL_MACHINE, RunServicesPath));
    EXPECT_FALSE(world.keyExists(HKEY_CURRENT_USER, RunPath));
    EXPECT_FALSE(world.keyExists(HKEY_CURRENT_USER, RunServicesPath));
}

TEST(StartupEditor, OffersEveryEntryOfTheFourKeysInOrderWithTheirTexts)
{
    EditorWorld world(R"(
[Software\\Microsoft\\Windows\\CurrentVersion\\Run]
"Alpha"="C:\\alpha.exe"
"beta"="C:\\beta.exe /min"

[Software\\Microsoft\\Windows\\CurrentVersion\\RunServices]
"Service"="C:\\service.exe"
)",
                      R"(
[Software\\Microsoft\\Windows\\CurrentVersion\\Run]
"UserApp"="C:\\user.exe"

[Software\\Microsoft\\Windows\\CurrentVersion\\RunServices]
"UserService"="C:\\userservice.exe"
)");
    // One step for each of the five entries, none of them edited.
    world.view.steps = {saveEntry(), saveEntry(), saveEntry(), saveEntry(), saveEntry()};
    world.runEditor();

    // Within a key, the entries come in the order the values are stored; across keys, in the
    // visiting order.
    EXPECT_EQ(world.offeredDescriptions(),
              (std::vector<std::string>{MachineRun + "Alpha", MachineRun + "beta", MachineServices + "Service",
                                        UserServices + "UserService", UserRun + "UserApp"}));
    ASSERT_EQ(world.view.offers.size(), 5u);
    EXPECT_EQ(world.view.offers[1].text, "C:\\beta.exe /min");
    EXPECT_EQ(world.view.offers[4].text, "C:\\user.exe");
    for (const Offer& offer : world.view.offers)
        EXPECT_EQ(offer.instructions, "To remove this entry click on Delete entry\r"
                                      "To keep this entry click on Save entry\r"
                                      "To edit this entry make the changes then Save entry");
    EXPECT_EQ(messages(world.ui), std::vector<std::string>{Finished});
    EXPECT_FALSE(world.view.dialogVisible);
    // The dialog is hidden again at the end, and the description line was switched on and off
    // exactly once.
    EXPECT_EQ(world.view.showMe, (std::vector<bool>{true, false}));
    // Keeping every entry as it was writes nothing.
    EXPECT_FALSE(world.registry->hasChanges());
}

TEST(StartupEditor, VisitsEachUserKeyOnlyWhenItExists)
{
    const struct {
        std::string_view userBody;
        std::string expected;
        std::string_view absentPath;
    } cases[] = {
        {"[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run]\n\"App\"=\"C:\\\\a.exe\"\n", UserRun + "App",
         RunServicesPath},
        {"[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\RunServices]\n\"Svc\"=\"C:\\\\s.exe\"\n",
         UserServices + "Svc", RunPath},
    };
    for (const auto& c : cases) {
        EditorWorld world("", c.userBody);
        world.view.steps = {saveEntry()};
        world.runEditor();
        EXPECT_EQ(world.offeredDescriptions(), std::vector<std::string>{c.expected});
        EXPECT_FALSE(world.keyExists(HKEY_CURRENT_USER, c.absentPath)) << c.absentPath;
    }
}

TEST(StartupEditor, RemovingTheFirstOfThreeOffersTheOtherTwoInTheSamePass)
{
    EditorWorld world(ThreeMachineEntries, "");
    // Alpha's removal is confirmed with Yes. Beta and Gamma are still offered, so the removal did
    // not make the enumeration skip the next value.
    world.view.steps = {deleteEntry(), saveEntry(), saveEntry()};
    world.ui.answers = {Answer::Yes};
    world.runEditor();

    EXPECT_EQ(world.offeredDescriptions(),
              (std::vector<std::string>{MachineRun + "Alpha", MachineRun + "Beta", MachineRun + "Gamma"}));
    ASSERT_EQ(world.ui.shown.size(), 2u);
    EXPECT_EQ(world.ui.shown[0].text, RemoveQuestion);
    EXPECT_EQ(world.ui.shown[0].buttons, Buttons::YesNo);
    EXPECT_EQ(world.ui.shown[1].text, Finished);
    EXPECT_FALSE(world.valueOf(HKEY_LOCAL_MACHINE, RunPath, "Alpha"));
    EXPECT_TRUE(world.valueOf(HKEY_LOCAL_MACHINE, RunPath, "Beta"));
    EXPECT_TRUE(world.valueOf(HKEY_LOCAL_MACHINE, RunPath, "Gamma"));
    // Undoing puts the removed entry back.
    EXPECT_EQ(world.recorded,
              std::vector<std::string>{R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Run|Alpha|present)"});
}

TEST(StartupEditor, RemovingEveryEntryEndsTheKey)
{
    EditorWorld world(ThreeMachineEntries, "");
    world.view.steps = {deleteEntry(), deleteEntry(), deleteEntry()};
    // One Yes for each removal. After every removal the next entry is offered, and the pass ends
    // with Finished.
    world.ui.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    world.runEditor();

    EXPECT_EQ(world.view.offers.size(), 3u);
    EXPECT_EQ(messages(world.ui).back(), Finished);
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        EXPECT_FALSE(world.valueOf(HKEY_LOCAL_MACHINE, RunPath, name)) << name;
}

TEST(StartupEditor, NoOnTheRemovalQuestionKeepsTheValueAndMovesOn)
{
    EditorWorld world(ThreeMachineEntries, "");
    const auto before = world.valueOf(HKEY_LOCAL_MACHINE, RunPath, "Alpha");
    world.view.steps = {deleteEntry(), saveEntry(), saveEntry()};
    // The answer No must leave Alpha as it was; the pass goes on to Beta and Gamma.
    world.ui.answers = {Answer::No};
    world.runEditor();

    EXPECT_EQ(world.offeredDescriptions(),
              (std::vector<std::string>{MachineRun + "Alpha", MachineRun + "Beta", MachineRun + "Gamma"}));
    EXPECT_EQ(world.valueOf(HKEY_LOCAL_MACHINE, RunPath, "Alpha"), before);
    // Declining marks nothing as changed.
    EXPECT_FALSE(world.registry->hasChanges());
}

TEST(StartupEditor, SaveWithoutAnEditLeavesEveryValueAsItWas)
{
    // Values of five types. The editor shows some of them as text that differs from the stored
    // data, so rewriting that text would change them.
    EditorWorld world(R"(
[Software\\Microsoft\\Windows\\CurrentVersion\\Run]
"Binary"=hex:01,02,03,04,05,06,07,08,09
"Expandable"=str(2):"%ProgramFiles%\\App\\app.exe"
"List"=str(7):"one\0two\0"
"Number"=dword:0000002a
"Text"="C:\\text.exe"

[Software\\Microsoft\\Windows\\CurrentVersion\\RunServices]
)",
                      "");
    const std::vector<std::string> names = {"Binary", "Expandable", "List", "Number", "Text"};
    std::vector<std::optional<platform::RegValueData>> before;
    for (const auto& name : names)
        before.push_back(world.valueOf(HKEY_LOCAL_MACHINE, RunPath, name));
    world.view.steps = {saveEntry(), saveEntry(), saveEntry(), saveEntry(), saveEntry()};
    world.runEditor();

    ASSERT_EQ(world.view.offers.size(), names.size());
    // An expandable string is shown with its variables, as the user wrote it.
    EXPECT_EQ(world.view.offers[1].text, "%ProgramFiles%\\App\\app.exe");
    // The DWORD is shown in decimal, as "42", unlike the hex-and-decimal form of the listing.
    EXPECT_EQ(world.view.offers[3].text, "42");
    // Each value must match its earlier copy in type and bytes.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(world.valueOf(HKEY_LOCAL_MACHINE, RunPath, names[i]), before[i]) << names[i];
    EXPECT_FALSE(world.registry->hasChanges());
    EXPECT_TRUE(world.recorded.empty());
}

TEST(StartupEditor, SaveWithAnEditWritesAStringAndKeepsAnExpandableOne)
{
    EditorWorld world(R"(
[Software\\Microsoft\\Windows\\CurrentVersion\\Run]
"Expandable"=str(2):"%ProgramFiles%\\App\\app.exe"
"Number"=dword:0000002a
"Text"="C:\\text.exe"
)",
                      "");
    const struct {
        std::string name;
        std::string edited;
        std::uint32_t type;
    } cases[] = {
        {"Expandable", "%SystemRoot%\\new.exe /q", platform::REG_EXPAND_SZ},
        {"Number", "43", platform::REG_SZ},
        {"Text", "C:\\other.exe", platform::REG_SZ},
    };
    for (const auto& c : cases)
        world.view.steps.push_back(saveEntry(c.edited));
    world.runEditor();

    for (const auto& c : cases) {
        const auto value = world.valueOf(HKEY_LOCAL_MACHINE, RunPath, c.name);
        ASSERT_TRUE(value) << c.name;
        // The edited DWORD Number is written as REG_SZ, while the expandable string keeps its
        // type.
        EXPECT_EQ(value->type, c.type) << c.name;
        EXPECT_EQ(system::textFromRegistryString(value->data), c.edited) << c.name;
    }
    const std::string key = R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Run|)";
    // Each edit is recorded, with the old value present, before it is written.
    EXPECT_EQ(world.recorded, (std::vector<std::string>{key + "Expandable|present", key + "Number|present",
                                                        key + "Text|present"}));
}

// An entry is changed or removed only once its value is in the undo file.
TEST(StartupEditor, AnEntryWhoseValueCannotBeRecordedIsNeitherEditedNorRemoved)
{
    const struct {
        const char* what;
        Step step;
        std::deque<Answer> answers;
    } cases[] = {
        {"edit", saveEntry("C:\\other.exe"), {}},
        {"removal", deleteEntry(), {Answer::Yes}},
    };
    // In both cases the recording fails. The value must be unchanged, nothing marked changed, and
    // a message must carry the callback's error text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorWorld world(R"(
[Software\\Microsoft\\Windows\\CurrentVersion\\Run]
"Text"="C:\\text.exe"

[Software\\Microsoft\\Windows\\CurrentVersion\\RunServices]
)",
                          "");
        const auto before = world.valueOf(HKEY_LOCAL_MACHINE, RunPath, "Text");
        world.recordingFails = true;
        world.view.steps = {c.step};
        world.ui.answers = c.answers;
        world.runEditor();
        EXPECT_EQ(world.valueOf(HKEY_LOCAL_MACHINE, RunPath, "Text"), before);
        EXPECT_FALSE(world.registry->hasChanges());
        const bool told = std::any_of(world.ui.shown.begin(), world.ui.shown.end(), [](const auto& shown) {
            return shown.text.find("could not be recorded in the undo file: the disk is full") != std::string::npos;
        });
        EXPECT_TRUE(told);
    }
}

TEST(StartupEditor, AKeyRemovedWhileTheDialogWaitsEndsItsEnumeration)
{
    EditorWorld world(ThreeMachineEntries, "");
    Step removeKey = saveEntry();
    // The whole Run key is deleted during the first wait.
    removeKey.meanwhile = [&world] { world.access->DeleteRegKey(RunPath, system::LocalMachine); };
    world.view.steps = {removeKey};
    world.runEditor();

    // Only one step was scripted. A second offer would have thrown ProgramEndRequested, so a
    // single offer shows that the enumeration of the deleted key ended.
    EXPECT_EQ(world.view.offers.size(), 1u);
    EXPECT_EQ(messages(world.ui), std::vector<std::string>{Finished});
}

TEST(StartupEditor, FailingIndexesAreSteppedOverAndTheEnumerationStillEnds)
{
    const struct {
        std::set<std::uint32_t> failing;
        std::vector<std::string> offered;
        std::string message;
    } cases[] = {
        {{1}, {MachineRun + "Alpha", MachineRun + "Gamma"}, Finished},
        {{0, 1, 2, 3, 4}, {}, NothingFound},
    };
    for (const auto& c : cases) {
        EditorWorld world(ThreeMachineEntries, "");
        world.registry->failingValueIndexes = c.failing;
        world.view.steps = {saveEntry(), saveEntry()};
        world.runEditor();
        EXPECT_EQ(world.offeredDescriptions(), c.offered);
        EXPECT_EQ(messages(world.ui), std::vector<std::string>{c.message});
    }
}

TEST(StartupEditor, AValueThatCannotBeRemovedIsNotOfferedAgain)
{
    EditorWorld world(ThreeMachineEntries, "");
    // The delete is confirmed but denied.
    world.registry->refuseValueDeletes = true;
    world.view.steps = {deleteEntry(), saveEntry(), saveEntry()};
    world.ui.answers = {Answer::Yes};
    world.runEditor();

    // Alpha is not offered a second time. The three offers use the three steps, and a fourth offer
    // would have thrown.
    EXPECT_EQ(world.offeredDescriptions(),
              (std::vector<std::string>{MachineRun + "Alpha", MachineRun + "Beta", MachineRun + "Gamma"}));
    // The denied removal left Alpha in place.
    EXPECT_TRUE(world.valueOf(HKEY_LOCAL_MACHINE, RunPath, "Alpha"));
}

TEST(StartupEditor, AKeyThatCannotBeOpenedOffersNothing)
{
    EditorWorld world(R"(
[Software\\Microsoft\\Windows\\CurrentVersion\\Run]
"Alpha"="C:\\alpha.exe"

[Software\\Microsoft\\Windows\\CurrentVersion\\RunServices]
"Service"="C:\\service.exe"
)",
                      "");
    // RunPath is denied under both roots, so only the machine's RunServices entry is offered.
    world.registry->unopenablePath = RunPath;
    world.view.steps = {saveEntry()};
    world.runEditor();

    EXPECT_EQ(world.offeredDescriptions(), std::vector<std::string>{MachineServices + "Service"});
}

TEST(StartupEditor, TheProgramsEndUnwindsWithTheDialogHiddenAndShowMeOff)
{
    // The user ends the program while the dialog waits (the script has no answer).
    {
        EditorWorld world(ThreeMachineEntries, "");
        // With no steps, the first wait throws. The unwind must still hide the dialog and release
        // the description line, and it must show no message.
        EXPECT_THROW(world.runEditor(), system::ProgramEndRequested);
        EXPECT_EQ(world.view.offers.size(), 1u);
        EXPECT_FALSE(world.view.dialogVisible);
        EXPECT_EQ(world.view.showMe, (std::vector<bool>{true, false}));
        EXPECT_TRUE(world.ui.shown.empty());
    }
    // The end is asked for while the dialog waits; the next yield unwinds after the choice.
    {
        EditorWorld world(ThreeMachineEntries, "");
        Step endMeanwhile = saveEntry("C:\\edited.exe");
        // The edit in this step is still written before the requested end unwinds, and the second
        // step is never reached.
        endMeanwhile.meanwhile = [&world] { world.ui.requestEnd(); };
        world.view.steps = {endMeanwhile, saveEntry()};
        EXPECT_THROW(world.runEditor(), system::ProgramEndRequested);
        EXPECT_EQ(world.view.offers.size(), 1u);
        EXPECT_FALSE(world.view.dialogVisible);
        const auto alpha = world.valueOf(HKEY_LOCAL_MACHINE, RunPath, "Alpha");
        ASSERT_TRUE(alpha);
        EXPECT_EQ(system::textFromRegistryString(alpha->data), "C:\\edited.exe");
    }
}

// A 64-bit machine's 32-bit installers put machine-wide entries in the 32-bit view's keys: they
// are offered after the others, marked as that view, and edited (with the undo record) and
// removed there.
// RunOnce keys are visited when present; a machine without the 32-bit view's keys (a 32-bit one)
// gets none created.
TEST(StartupEditor, OffersTheEntriesOfThe32BitViewMarkedAsSuch)
{
    const std::string wowRunPath = R"(Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Run)";
    EditorWorld world(R"(
[Software\\Microsoft\\Windows\\CurrentVersion\\Run]
"Alpha"="C:\\alpha.exe"

[Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce]
"Setup"="C:\\setup.exe"

[Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run]
"Tray"="C:\\Program Files (x86)\\App\\tray.exe"
"Keep"="C:\\Program Files (x86)\\App\\keep.exe"

[Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce]
"Once"="C:\\Program Files (x86)\\App\\once.exe"
)",
                      "");
    // Values come in name order: Keep is edited, Tray removed.
    world.view.steps = {saveEntry(), saveEntry(), saveEntry("C:\\keep2.exe"), deleteEntry(), saveEntry()};
    world.ui.answers = {system::Answer::Yes};
    world.runEditor();

    const std::string wowRun = "Registry Key: \r32-bit view: HKEY_LOCAL_MACHINE\\ "
                               "Software\\Wow6432Node\\Microsoft\\Windows\\Currentversion\\Run\\";
    const std::string machineRunOnce =
        "Registry Key: \rHKEY_LOCAL_MACHINE\\ Software\\Microsoft\\Windows\\Currentversion\\RunOnce\\";
    const std::string wowRunOnce = "Registry Key: \r32-bit view: HKEY_LOCAL_MACHINE\\ "
                                   "Software\\Wow6432Node\\Microsoft\\Windows\\Currentversion\\RunOnce\\";
    // The entries of the 32-bit view come after the others, and their descriptions start with
    // "32-bit view:". Each view's RunOnce key follows its Run key.
    EXPECT_EQ(world.offeredDescriptions(),
              (std::vector<std::string>{MachineRun + "Alpha", machineRunOnce + "Setup", wowRun + "Keep",
                                        wowRun + "Tray", wowRunOnce + "Once"}));
    EXPECT_FALSE(world.valueOf(HKEY_LOCAL_MACHINE, wowRunPath, "Tray"));
    const auto kept = world.valueOf(HKEY_LOCAL_MACHINE, wowRunPath, "Keep");
    ASSERT_TRUE(kept);
    EXPECT_EQ(system::textFromRegistryString(kept->data), "C:\\keep2.exe");
    // The edit and the removal are recorded under the key's real path before they are made.
    const std::string recordedKey = R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Run|)";
    EXPECT_EQ(world.recorded, (std::vector<std::string>{recordedKey + "Keep|present", recordedKey + "Tray|present"}));
    // The 32-bit view's RunServices key was absent and is not created.
    EXPECT_FALSE(world.keyExists(HKEY_LOCAL_MACHINE,
                                 R"(Software\Wow6432Node\Microsoft\Windows\CurrentVersion\RunServices)"));
}
