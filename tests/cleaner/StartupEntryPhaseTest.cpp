// Startup entries whose program is gone, on a prefix after real installers (both registry views,
// both hives, every kind of startup key), some of whose programs were then deleted.
#include "cleaner/StartupEntryPhase.h"
#include "cleaner/ExceptionOffer.h"

#include "RecordedInstalls.h"
#include "UndoImport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kestrova;
using kestrova::testing::RecordedEntries;
using kestrova::testing::RecordedInstallsTest;
using kestrova::testing::sortedLines;

namespace {

constexpr std::string_view MachineKeys = R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\)";
constexpr std::string_view Wow32Keys = R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\)";
constexpr std::string_view UserKeys = R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\)";

std::string value(std::string_view keys, std::string_view key, std::string_view name)
{
    return std::string(keys) + std::string(key) + " value " + std::string(name);
}

// Every startup entry whose program the installs left deleted, and the one on drive N:, which
// the prefix has not.
std::vector<std::string> deadEntries()
{
    return sortedLines({
        value(MachineKeys, "Run", "KvGone Tray"),
        value(MachineKeys, "Run", "KvNetwork Agent"),
        value(MachineKeys, "RunOnce", "KvGone Finish"),
        value(MachineKeys, "RunServices", "KvGone Service"),
        value(MachineKeys, "RunServicesOnce", "KvGone Service Setup"),
        value(Wow32Keys, "Run", "KvGone32 Tray"),
        value(Wow32Keys, "RunServicesOnce", "KvGone32 Service"),
        value(UserKeys, "Run", "KvUserGone Agent"),
        value(UserKeys, "RunOnce", "KvUserGone Cleanup"),
    });
}

// The entries as the questions name them: key, a carriage return, value name.
std::vector<std::string> deadNames()
{
    std::vector<std::string> names;
    for (const std::string& entry : deadEntries())
        names.push_back(entry.substr(entry.find(" value ") + 7));
    return sortedLines(names);
}

class StartupEntryPhaseTest : public RecordedInstallsTest {
  protected:
    std::vector<std::string> namesAsked() const { return asked(cleaner::RemoveStartupEntryQuestion, 2); }
};

TEST_F(StartupEntryPhaseTest, EveryDeadEntryIsAskedAboutAndGoesOnlyWithAYes)
{
    layOut();
    answerEveryQuestion(system::Answer::Yes);
    run<cleaner::StartupEntryPhase>({.pauses = false});
    EXPECT_EQ(namesAsked(), deadNames());
    EXPECT_EQ(sortedLines(world.view.removed), deadEntries());
    // Each removal names its command and says why: the agent on drive N: is out of reach.
    for (const cleaner::RemovalReason& reason : world.view.reasons) {
        const bool outOfReach = reason.named.starts_with("\"N:");
        EXPECT_EQ(reason.why, outOfReach ? cleaner::removalWhy::NotOnLocalDriveConfirmed
                                         : cleaner::removalWhy::MissingProgramConfirmed)
            << reason.named;
    }
}

// Quoted programs with quoted arguments, a path with blanks and no quotes, the user's keys and
// the 32-bit view's, and Wine's own entry.
TEST_F(StartupEntryPhaseTest, LiveEntriesStayUnasked)
{
    layOut();
    answerEveryQuestion(system::Answer::Yes);
    run<cleaner::StartupEntryPhase>({.pauses = false});
    const struct {
        system::RegRoot root;
        std::string_view key;
        std::string_view name;
    } live[] = {
        {system::LocalMachine, R"(Software\Microsoft\Windows\CurrentVersion\Run)", "KvLive Tray"},
        {system::LocalMachine, R"(Software\Microsoft\Windows\CurrentVersion\Run)", "KvLive Unquoted"},
        {system::LocalMachine, R"(Software\Microsoft\Windows\CurrentVersion\RunServices)", "winemenubuilder"},
        {system::LocalMachine, R"(Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Run)", "KvLive32 Tray"},
        {system::CurrentUser, R"(Software\Microsoft\Windows\CurrentVersion\Run)", "KvUserLive Agent"},
    };
    for (const auto& entry : live)
        EXPECT_TRUE(world.hasValue(entry.root, entry.key, entry.name)) << entry.name;
}

// The command line's unattended answers: an entry whose program is gone may be one the user
// means to reinstall, or on a drive they will mount; it stays, and the question says it was found.
TEST_F(StartupEntryPhaseTest, WithoutAYesEveryEntryStays)
{
    layOut();
    run<cleaner::StartupEntryPhase>({.pauses = false});
    EXPECT_EQ(namesAsked(), deadNames());
    EXPECT_EQ(world.view.removed, std::vector<std::string>{});
    EXPECT_FALSE(world.undoFileStarted);
}

TEST_F(StartupEntryPhaseTest, TheUndoFileGivesBackEveryKeyExactly)
{
    layOut();
    answerEveryQuestion(system::Answer::Yes);
    world.open({.pauses = false});
    const std::string machineBefore = kestrova::testing::exportedKey(world, "HKEY_LOCAL_MACHINE");
    const std::string userBefore = kestrova::testing::exportedKey(world, "HKEY_CURRENT_USER");
    runOnOpened<cleaner::StartupEntryPhase>();
    ASSERT_EQ(sortedLines(world.view.removed), deadEntries());
    kestrova::testing::importUndoFile(world);
    EXPECT_EQ(kestrova::testing::exportedKey(world, "HKEY_LOCAL_MACHINE"), machineBefore);
    EXPECT_EQ(kestrova::testing::exportedKey(world, "HKEY_CURRENT_USER"), userBefore);
}

TEST_F(StartupEntryPhaseTest, ExceptedEntriesAreNotAskedAbout)
{
    layOut();
    world.machine.file(kestrova::testing::ExceptionListPath, "[Startup]\r\nKvGone Tray=1\r\nkvusergone agent=1\r\n");
    run<cleaner::StartupEntryPhase>({.dryRun = true, .pauses = false});
    std::vector<std::string> expected;
    for (const std::string& name : deadNames())
        if (name != "KvGone Tray" && name != "KvUserGone Agent")
            expected.push_back(name);
    EXPECT_EQ(namesAsked(), expected);
}

// An entry the user keeps may go into the exception list, so that the next run leaves it alone;
// unattended runs never write the list, even those that remove what is uncertain.
TEST_F(StartupEntryPhaseTest, AKeptEntryPutInTheExceptionListIsNotAskedAboutAgain)
{
    layOut();
    world.ui.answersByText = {{std::string(cleaner::RemoveStartupEntryQuestion), system::Answer::No},
                              {std::string(cleaner::DoNotReadEntryQuestion), system::Answer::Yes}};
    run<cleaner::StartupEntryPhase>({.pauses = false});
    EXPECT_EQ(world.view.removed, std::vector<std::string>{});
    EXPECT_EQ(asked(cleaner::DoNotReadEntryQuestion, 0).size(), deadNames().size());

    world.ui.shown.clear();
    world.ui.answersByText.clear();
    runOnOpened<cleaner::StartupEntryPhase>();
    EXPECT_EQ(namesAsked(), std::vector<std::string>{});
}

TEST_F(StartupEntryPhaseTest, UnattendedRunsPutNothingInTheExceptionList)
{
    layOut();
    world.ui.unattendedRemoving = true;
    run<cleaner::StartupEntryPhase>({.pauses = false});
    // The run starts the list from its seed; nothing is added to it.
    const std::string list = kestrova::testing::readFile(world.machine.hostPath(kestrova::testing::ExceptionListPath));
    EXPECT_EQ(list.find("[Startup]"), std::string::npos) << list;
    EXPECT_EQ(world.view.removed, std::vector<std::string>{});
}

TEST_F(StartupEntryPhaseTest, TheOptionAsksNothing)
{
    layOut();
    answerEveryQuestion(system::Answer::Yes);
    run<cleaner::StartupEntryPhase>({.skipStartupEntries = true, .pauses = false});
    EXPECT_EQ(namesAsked(), std::vector<std::string>{});
    EXPECT_EQ(world.view.removed, std::vector<std::string>{});
}

TEST_F(StartupEntryPhaseTest, AFreshPrefixHasNothingToAskAbout)
{
    layOut(RecordedEntries::FreshOnly);
    run<cleaner::StartupEntryPhase>({.dryRun = true, .pauses = false});
    EXPECT_EQ(world.shownTexts(), std::vector<std::string>{std::string(cleaner::NothingFoundText)});
}

// How the program is cut out of an entry: quotes, arguments, blanks in an unquoted path, and
// variables the machine does not define.
TEST(StartupEntryCommandTest, TheProgramIsCutOutOfTheCommand)
{
    const struct {
        const char* command;
        bool asked;
    } cases[] = {
        {R"("C:\Program Files\Here\tray.exe" --minimized "C:\Program Files\Gone\a b.ini")", false},
        {R"(C:\Program Files\Here\tray.exe /background "C:\Program Files\Gone\x.exe")", false},
        {R"("C:\Program Files\Gone\tray.exe" "C:\Program Files\Here\tray.exe")", true},
        {R"(C:\Program Files\Gone\tray.exe /background)", true},
        {R"(rundll32.exe C:\Program Files\Gone\gone.dll,Start)", false}, // the program is rundll32
        {R"(%KV_UNKNOWN%\tray.exe)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        kestrova::testing::CleanerWorld world;
        world.machine
            .systemReg(std::string(R"([Software\\Microsoft\\Windows\\CurrentVersion\\Run]
"Kv"=")") + kestrova::testing::hiveString(c.command) +
                       "\"\n")
            .file(R"(C:\Program Files\Here\tray.exe)")
            .file(R"(C:\windows\system32\rundll32.exe)")
            .file(R"(C:\Program Files\NT Kestrova\Readme.txt)");
        world.open({.dryRun = true, .pauses = false});
        cleaner::StartupEntryPhase().run(world.context());
        const auto questions = std::count_if(world.ui.shown.begin(), world.ui.shown.end(), [](const auto& shown) {
            return shown.text.starts_with(cleaner::RemoveStartupEntryQuestion);
        });
        EXPECT_EQ(questions, c.asked ? 1 : 0) << c.command;
    }
}

} // namespace
