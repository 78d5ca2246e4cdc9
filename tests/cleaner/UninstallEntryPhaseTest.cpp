// The programs list of "Add/Remove Programs" on a prefix after real installers (NSIS in both
// registry views and both hives, MSI products installed by Wine's msiexec), some of whose
// programs were then deleted.
#include "cleaner/UninstallEntryPhase.h"
#include "cleaner/AppPathPhase.h"
#include "cleaner/ExceptionOffer.h"
#include "cleaner/InstallerPackage.h"

#include "RecordedInstalls.h"
#include "UndoImport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include <optional>
#include <string>
#include <vector>

using namespace kestrova;
using kestrova::testing::RecordedEntries;
using kestrova::testing::RecordedInstallsTest;
using kestrova::testing::sortedLines;
using system::RegRoot;

namespace {

// Each list path names its hive and ends in a backslash, so entry() only has to append the subkey
// name to get a full key path such as MachineList followed by "KvGone64".
constexpr std::string_view MachineList = R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\)";
constexpr std::string_view Wow32List =
    R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\)";
constexpr std::string_view UserList = R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\)";

// Joins a list path and an entry name with no separator of its own, which relies on the list
// constants ending in a backslash.
std::string entry(std::string_view list, std::string_view name)
{
    return std::string(list) + std::string(name);
}

// The entries whose uninstaller and folder the installs left deleted.
std::vector<std::string> deadEntries()
{
    // Sorted so a test can compare with sortedLines(world.view.removed) whatever order the phase
    // removes entries in; these are the entries that go without any question.
    return sortedLines({entry(MachineList, "KvGone64"), entry(MachineList, "KvIconOnly64"),
                        entry(Wow32List, "KvGone32"), entry(UserList, "KvUserGone")});
}

// The Windows Installer products asked about: the 32-bit MSI whose package was deleted, and an
// entry named by a product code that no installer record backs.
std::vector<std::string> productsAsked()
{
    // The first code is under the 64-bit list and the second under Wow6432Node; a Yes removes
    // both, and a No keeps both.
    return sortedLines({entry(MachineList, "{6B5F00B1-0000-4000-8000-000000000064}"),
                        entry(Wow32List, "{6B5F00C1-0000-4000-8000-000000000032}")});
}

// Drops the hive name and its backslash, so "HKEY_LOCAL_MACHINE\Software\...\KvLive64" becomes
// "Software\...\KvLive64", the form hasKey takes next to a separate RegRoot; with no backslash,
// find gives npos, npos + 1 wraps to 0 and the whole string comes back.
std::string withoutRoot(std::string_view fullPath)
{
    return std::string(fullPath.substr(fullPath.find('\\') + 1));
}

// Each helper picks one question text, so a test can compare the entries asked about under that
// question apart from any other question the phase shows.
class UninstallEntryPhaseTest : public RecordedInstallsTest {
  protected:
    std::vector<std::string> productQuestions() const { return asked(cleaner::RemoveInstallerProductQuestion, 1); }
    std::vector<std::string> outOfReachQuestions() const { return asked(cleaner::RemoveOutOfReachProgramQuestion, 2); }
};

// A dry run records what would go in world.view.removed, but it must neither change the registry
// nor start the undo file.
TEST_F(UninstallEntryPhaseTest, APreviewFindsTheDeadEntriesOfBothViewsAndTheUserAndAsksAboutTheRest)
{
    layOut();
    run<cleaner::UninstallEntryPhase>({.dryRun = true, .pauses = false});
    EXPECT_EQ(sortedLines(world.view.removed), deadEntries());
    EXPECT_EQ(productQuestions(), productsAsked());
    // The program on drive N:, which the prefix has not, is asked about, not removed.
    EXPECT_EQ(outOfReachQuestions(), std::vector<std::string>{R"(N:\Apps\KvNetwork\uninstall.exe)"});
    kestrova::testing::expectNoUndoWritten(world);
}

// Every question answered No, so only the four dead entries, which need no question, are removed;
// each table row names a key that must survive, and its reason is printed when one is gone.
TEST_F(UninstallEntryPhaseTest, LiveEntriesAndEntriesThatCannotBeJudgedStay)
{
    layOut();
    answerEveryQuestion(system::Answer::No);
    run<cleaner::UninstallEntryPhase>({.pauses = false});
    EXPECT_EQ(sortedLines(world.view.removed), deadEntries());
    const struct {
        RegRoot root;
        std::string_view list;
        std::string_view name;
        const char* why;
    } kept[] = {
        {RegRoot::LocalMachine, MachineList, "KvLive64", "uninstaller and folder there"},
        {RegRoot::LocalMachine, Wow32List, "KvLive32", "the 32-bit view's live program"},
        {RegRoot::CurrentUser, UserList, "KvUserLive", "the user's live program"},
        {RegRoot::LocalMachine, MachineList, "KvHalf64", "uninstaller gone, folder there"},
        {RegRoot::LocalMachine, MachineList, "KvNoUninstaller64", "no UninstallString"},
        {RegRoot::LocalMachine, MachineList, "KvNetwork64", "not-local drive, answered No"},
        {RegRoot::LocalMachine, MachineList, "{6B5F00C1-0000-4000-8000-000000000064}", "MSI, package there"},
        {RegRoot::LocalMachine, MachineList, "{6B5F00B1-0000-4000-8000-000000000064}", "MSI-style, answered No"},
        {RegRoot::LocalMachine, Wow32List, "{6B5F00C1-0000-4000-8000-000000000032}", "MSI gone, answered No"},
    };
    // hasKey takes the root separately, so the hive name is stripped from the built path first.
    for (const auto& entryKept : kept)
        EXPECT_TRUE(world.hasKey(entryKept.root, withoutRoot(entry(entryKept.list, entryKept.name))))
            << entryKept.name << ": " << entryKept.why;
}

// The product entries go only on a person's yes; without one (the command line's unattended
// answers) they stay even when uncertain entries are to be removed.
TEST_F(UninstallEntryPhaseTest, AnInstallerProductGoesOnlyWithAYes)
{
    // With Yes everywhere, the removals are 4 dead entries + 2 products + KvNetwork64 = 7.
    layOut();
    answerEveryQuestion(system::Answer::Yes);
    run<cleaner::UninstallEntryPhase>({.pauses = false});
    std::vector<std::string> removed = deadEntries();
    for (const std::string& product : productsAsked())
        removed.push_back(product);
    removed.push_back(entry(MachineList, "KvNetwork64"));
    EXPECT_EQ(sortedLines(world.view.removed), sortedLines(removed));
    // Each removal says why: the products and the entry out of reach on the person's word.
    std::map<std::string, std::string> why;
    // view.removed and view.reasons are read as parallel lists, index i of one pairing with index
    // i of the other, to map each removed key to its stated reason.
    for (std::size_t i = 0; i < world.view.removed.size(); ++i)
        why[world.view.removed[i]] = world.view.reasons[i].why;
    for (const std::string& dead : deadEntries())
        EXPECT_EQ(why[dead], cleaner::removalWhy::MissingUninstallerAndFolder) << dead;
    for (const std::string& product : productsAsked())
        EXPECT_EQ(why[product], cleaner::removalWhy::MissingInstallerPackageConfirmed) << product;
    EXPECT_EQ(why[entry(MachineList, "KvNetwork64")], cleaner::removalWhy::NotOnLocalDriveConfirmed);
}

// The whole hives are exported, not single lists, so any stray change the undo import makes
// elsewhere in either hive also breaks the equality.
TEST_F(UninstallEntryPhaseTest, TheUndoFileGivesBackEveryListExactly)
{
    layOut();
    answerEveryQuestion(system::Answer::Yes);
    // The world is opened by hand so the exports are taken after opening but before the phase;
    // runOnOpened then runs on that same opened world.
    world.open({.pauses = false});
    const std::string machineBefore = kestrova::testing::exportedKey(world, "HKEY_LOCAL_MACHINE");
    const std::string userBefore = kestrova::testing::exportedKey(world, "HKEY_CURRENT_USER");
    runOnOpened<cleaner::UninstallEntryPhase>();
    // 4 + 2 + 1 = 7 removals; the two ASSERT_NE checks make sure both hives really changed, or the
    // final equality would prove nothing.
    ASSERT_EQ(world.view.removed.size(), deadEntries().size() + productsAsked().size() + 1);
    ASSERT_NE(kestrova::testing::exportedKey(world, "HKEY_LOCAL_MACHINE"), machineBefore);
    ASSERT_NE(kestrova::testing::exportedKey(world, "HKEY_CURRENT_USER"), userBefore);
    kestrova::testing::importUndoFile(world);
    EXPECT_EQ(kestrova::testing::exportedKey(world, "HKEY_LOCAL_MACHINE"), machineBefore);
    EXPECT_EQ(kestrova::testing::exportedKey(world, "HKEY_CURRENT_USER"), userBefore);
}

// The exception section stops KvGone32 from being removed, the 32-bit product from being asked
// about, and, through the lower-case "kvnetwork64", the out-of-reach question, so names there
// match without regard to case.
TEST_F(UninstallEntryPhaseTest, ExceptedEntriesAreNeitherRemovedNorAskedAbout)
{
    layOut();
    world.machine.file(kestrova::testing::ExceptionListPath,
                       "[Uninstall]\r\nKvGone32=1\r\n{6B5F00C1-0000-4000-8000-000000000032}=1\r\nkvnetwork64=1\r\n");
    run<cleaner::UninstallEntryPhase>({.dryRun = true, .pauses = false});
    EXPECT_EQ(sortedLines(world.view.removed),
              sortedLines(
                  {entry(MachineList, "KvGone64"), entry(MachineList, "KvIconOnly64"), entry(UserList, "KvUserGone")}));
    EXPECT_EQ(productQuestions(),
              std::vector<std::string>{entry(MachineList, "{6B5F00B1-0000-4000-8000-000000000064}")});
    EXPECT_EQ(outOfReachQuestions(), std::vector<std::string>{});
}

// An installer product, or a program out of reach, that the user keeps may go into the exception
// list; the next run neither asks about it nor removes it.
TEST_F(UninstallEntryPhaseTest, AKeptEntryPutInTheExceptionListIsNotAskedAboutAgain)
{
    // No keeps the products and the out-of-reach program, and the Yes to DoNotReadKeyQuestion then
    // puts each kept entry into the exception list: 2 products + 1 program = 3 such questions.
    layOut();
    world.ui.answersByText = {{std::string(cleaner::RemoveInstallerProductQuestion), system::Answer::No},
                              {std::string(cleaner::RemoveOutOfReachProgramQuestion), system::Answer::No},
                              {std::string(cleaner::DoNotReadKeyQuestion), system::Answer::Yes}};
    run<cleaner::UninstallEntryPhase>({.pauses = false});
    EXPECT_EQ(asked(cleaner::DoNotReadKeyQuestion, 0).size(), productsAsked().size() + 1);

    // Clearing the shown texts and the answers makes the second run's questions countable on their
    // own, with no answer scripted for them.
    world.ui.shown.clear();
    world.ui.answersByText.clear();
    runOnOpened<cleaner::UninstallEntryPhase>();
    EXPECT_EQ(productQuestions(), std::vector<std::string>{});
    EXPECT_EQ(outOfReachQuestions(), std::vector<std::string>{});
    EXPECT_TRUE(world.hasKey(RegRoot::LocalMachine, withoutRoot(entry(MachineList, "KvNetwork64"))));
}

TEST_F(UninstallEntryPhaseTest, TheOptionLeavesTheListsAlone)
{
    layOut();
    // skipUninstallEntries turns the whole phase off, so the only text shown is the nothing-found
    // note, even though the layout has dead entries.
    run<cleaner::UninstallEntryPhase>({.dryRun = true, .skipUninstallEntries = true, .pauses = false});
    EXPECT_EQ(world.view.removed, std::vector<std::string>{});
    EXPECT_EQ(world.shownTexts(), std::vector<std::string>{std::string(cleaner::NothingFoundText)});
}

// Many installers write no more than a name and the uninstaller's command: the uninstaller's
// own folder then tells whether the program is gone.
TEST_F(UninstallEntryPhaseTest, AnEntryWithOnlyItsUninstallerIsJudgedByTheUninstallersFolder)
{
    layOut();
    {
        // Opened in append mode so the keys layOut wrote stay; the block closes the stream before
        // the phase reads the hive.
        std::ofstream hive(world.machine.folder() / "system.reg", std::ios::app | std::ios::binary);
        hive << R"(
[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KvBareGone] 1797108728
"DisplayName"="Kv Bare Gone"
"UninstallString"="\"C:\\Program Files\\KvBareGone\\uninstall.exe\""

[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KvBareHalf] 1797108728
"DisplayName"="Kv Bare Half"
"UninstallString"="\"C:\\windows\\KvBareHalf\\uninstall.exe\" /S"
)";
    }
    // This file makes the KvBareHalf uninstaller's folder exist, so that entry is kept, even
    // though its command carries a quoted path plus "/S"; KvBareGone's folder does not exist, so
    // it alone joins the dead entries.
    world.machine.file(R"(C:\windows\KvBareHalf\readme.txt)");
    run<cleaner::UninstallEntryPhase>({.dryRun = true, .pauses = false});
    std::vector<std::string> removed = deadEntries();
    removed.push_back(entry(MachineList, "KvBareGone"));
    EXPECT_EQ(sortedLines(world.view.removed), sortedLines(removed));
}

TEST_F(UninstallEntryPhaseTest, AFreshPrefixHasNothingToClean)
{
    layOut(RecordedEntries::FreshOnly);
    run<cleaner::UninstallEntryPhase>({.dryRun = true, .pauses = false});
    EXPECT_EQ(world.view.removed, std::vector<std::string>{});
    EXPECT_EQ(world.shownTexts(), std::vector<std::string>{std::string(cleaner::NothingFoundText)});
}

// How the icon names the program's folder, when no InstallLocation does.
TEST(UninstallEntryIconTest, TheFolderOfTheIconDecides)
{
    // The UninstallString always points into the missing C:\Program Files\Gone, so the verdict
    // rests on the icon's folder: Gone is missing, Here exists because Here\sub dir is created,
    // and icon strings with quotes or a ",index" suffix must still yield their folder.
    const struct {
        const char* icon;
        bool dead;
    } cases[] = {
        {R"(C:\Program Files\Gone\app.exe,0)", true},
        {R"("C:\Program Files\Gone\app.exe",-101)", true},
        {R"("C:\Program Files\Gone\app.exe")", true},
        {R"(C:\Program Files\Here\app.ico)", false},
        {R"("C:\Program Files\Here\sub dir\app.exe",2)", false},
        {R"(app.exe,0)", false},                 // no folder: nothing to judge
        {R"(%KV_UNKNOWN%\Gone\app.exe)", false}, // a folder only known when it runs
        {"", false},
    };
    for (const auto& c : cases) {
        // A new world for each case keeps one case's removal from counting in the next.
        kestrova::testing::CleanerWorld world;
        world.machine
            .systemReg(std::string(R"([Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kv]
"UninstallString"="C:\\Program Files\\Gone\\uninstall.exe"
"DisplayIcon"=")") + kestrova::testing::hiveString(c.icon) +
                       "\"\n")
            .folder(R"(C:\Program Files\Here\sub dir)")
            .file(R"(C:\Program Files\NT Kestrova\Readme.txt)");
        world.open({.dryRun = true, .pauses = false});
        // A plain TEST has no fixture helpers, so the phase is built and run straight on the
        // world's context.
        cleaner::UninstallEntryPhase().run(world.context());
        EXPECT_EQ(world.view.removed.size(), c.dead ? 1u : 0u) << c.icon;
    }
}

// The expected strings show the packing: the first group reversed (6B5F00C1 to 1C00F5B6), the next
// two reversed, each hex pair of the last two groups swapped (8000 to 0800, ...0064 to ...0046),
// and upper case throughout ("abcd" gives "BADC"); missing braces, a short group, a wrong
// separator or a non-hex digit give nullopt.
TEST(PackedProductCodeTest, PacksAsTheInstallerRecordsName)
{
    const struct {
        std::string_view name;
        std::optional<std::string> packed;
    } cases[] = {
        // As Wine's msiexec recorded it (tests/data/uninstall).
        {"{6B5F00C1-0000-4000-8000-000000000064}", "1C00F5B6000000040800000000000046"},
        {"{6b5f00c1-0000-4000-8000-00000000abcd}", "1C00F5B600000004080000000000BADC"},
        {"6B5F00C1-0000-4000-8000-000000000064", std::nullopt},
        {"{6B5F00C1-0000-4000-8000-00000000006}", std::nullopt},
        {"{6B5F00C1-0000-4000-8000_000000000064}", std::nullopt},
        {"{6B5F00C1-0000-4000-8000-00000000006G}", std::nullopt},
        {"KvGone64", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleaner::packedProductCode(c.name), c.packed) << c.name;
}

} // namespace
