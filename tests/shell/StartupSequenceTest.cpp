/*
 * Drives the shell's start-up steps against a scripted machine whose Windows paths map to host
 * files. Each test then checks what the steps leave on disk, in the stored settings and in the
 * messages captured in ui.shown. Files and registry lines are placed on the machine before open is
 * called, and start-up, layOutApplicationFolder, runEngineSetup or copyRegistrationTools run only
 * after that. Tests that copy into the system folder run start-up first, since start-up is what
 * fills in services().folders.
 */
#include "shell/StartupSequence.h"

#include "ShellTestSupport.h"
#include "shell/ApplicationFolder.h"
#include "shell/EngineSetup.h"
#include "shell/ShippedFiles.h"
#include "shell/VersionStamp.h"
#include "snapshot/FileLog.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrova;
using namespace kestrova::shell;
using kestrova::testing::OpenedMachine;

namespace {

// The exception list: a first start leaves it alone, and an outdated stamp renames it to
// RetiredPath.
constexpr const char* ListPath = R"(C:\Program Files\NT Kestrova\Badfile.sfc)";
constexpr const char* RetiredPath = R"(C:\Program Files\NT Kestrova\Badfile.old)";
// Exact text of the single OK message shown on retirement; it names the list in lower case, so it
// is compared whole rather than built from ListPath.
const std::string RetirementMessage =
    R"(The file C:\Program Files\NT Kestrova\badfile.sfc has been renamed to Badfile.old. A new updated file will be installed.)";

class StartupSequenceTest : public ::testing::Test {
  protected:
    // Uses the opened machine's paths, so world.open() must have been called before this.
    StartupOutcome start() { return runStartup(world.services(), world.opened().paths(), world.ui); }
    // Reads the raw stamp from the per-user settings; any value not stored as binary comes back
    // prefixed with "not binary: ", so a string "3802" fails the comparison instead of passing it.
    std::string stampAsStored()
    {
        auto& registry = world.services().registry;
        const std::string value = registry.GetRegValue(R"(Software\VB and VBA Program Settings\Kestrova\Content)",
                                                       "Section", system::CurrentUser);
        return registry.regIsBinary ? value : "not binary: " + value;
    }
    // Goes through the host file system, which is exact about case, so README.TXT and Readme.txt
    // are told apart here.
    bool exists(const char* windowsPath) { return std::filesystem::exists(world.machine.hostPath(windowsPath)); }

    OpenedMachine world;
};

} // namespace

TEST_F(StartupSequenceTest, FirstStartStampsTheVersionAndLaysOutTheProgramFolder)
{
    // Placed before open so the list is part of the machine that start-up sees.
    world.machine.file(ListPath, "[ClassKey]\r\n{1}=1\r\n");
    world.open();
    const StartupOutcome outcome = start();

    EXPECT_FALSE(outcome.platformRefused);
    // The stamp 3802 is shown with its digits grouped and stored as the four characters 3802.
    EXPECT_EQ(outcome.versionText, "Version: 3.8.02");
    EXPECT_EQ(stampAsStored(), "3802");
    // A first start shows no message, even with a list present.
    EXPECT_TRUE(world.ui.shown.empty());
    // The program folder is recorded as AppPath.
    EXPECT_EQ(world.services().settings.ReadSetting("Kestrova", "Content", "AppPath"),
              R"(C:\Program Files\NT Kestrova)");
    EXPECT_EQ(world.services().folders.windowsDir, R"(C:\windows)");
    EXPECT_EQ(world.services().folders.systemDir, R"(C:\windows\system32)");
    // A first start leaves an existing exception list alone.
    EXPECT_EQ(kestrova::testing::fileText(world.machine.hostPath(ListPath)), "[ClassKey]\r\n{1}=1\r\n");

    const std::string readme =
        kestrova::testing::fileText(world.machine.hostPath(R"(C:\Program Files\NT Kestrova\Readme.txt)"));
    EXPECT_NE(readme.find("[BadFiles]\r\n"), std::string::npos);
    // Every line ends with CR LF on the machine.
    EXPECT_EQ(readme.size(), shippedReadme().size() + static_cast<std::size_t>(std::count(
                                                          shippedReadme().begin(), shippedReadme().end(), '\n')));
    // The log is created as an empty table that FileLog can open.
    auto log = snapshot::FileLog::open(world.machine.hostPath(R"(C:\Program Files\NT Kestrova\Log.dat)"));
    ASSERT_TRUE(log.ok()) << log.error().describe();
    EXPECT_EQ(log->rowCount().value(), 0);
    // Both registration tools are copied into the program folder.
    EXPECT_TRUE(exists(R"(C:\Program Files\NT Kestrova\Regsvr32.exe)"));
    EXPECT_TRUE(exists(R"(C:\Program Files\NT Kestrova\Regocx32.exe)"));
}

TEST_F(StartupSequenceTest, TheSeedReadsAsAnExceptionListWithItsSections)
{
    world.open();
    // The outcome is not needed; this test only uses the Readme that start-up lays out.
    start();
    // The seed becomes the exception list as it is: its sections must read back as INI sections.
    const std::string readme = R"(C:\Program Files\NT Kestrova\Readme.txt)";
    auto& files = world.services().files;
    // Written and read back with different case, so section and key lookup must ignore case.
    EXPECT_TRUE(files.WriteIniString(readme, "App Paths", "Tavrine.exe", "1"));
    EXPECT_EQ(files.ReadIniString(readme, "app paths", "tavrine.exe"), "1");
    EXPECT_EQ(files.ReadIniString(readme, "ClassKey", "{0002DF01-0000-0000-C000-000000000046}"), "")
        << "the examples in the comments are not entries";
}

TEST_F(StartupSequenceTest, AnOutdatedStampRetiresTheExceptionListOnce)
{
    // Each case holds the user's seeded registry line, whether a list exists, and whether start-up
    // must retire it. By these cases, stampBody values 3650 and 12 and the string value "3650" are
    // outdated, while 3700 and above, a one-character value and an empty string are not.
    const struct {
        std::string stampLine;
        bool listPresent;
        bool retired;
    } cases[] = {
        {kestrova::testing::stampBody(3650), true, true},
        {kestrova::testing::stampBody(12), true, true},
        {kestrova::testing::settingsKeyLine("Content") + "\"Section\"=\"3650\"\n", true, true},
        {kestrova::testing::stampBody(3650), false, false},
        {kestrova::testing::stampBody(3700), true, false},
        {kestrova::testing::stampBody(3801), true, false},
        {kestrova::testing::stampBody(3802), true, false},
        {kestrova::testing::stampBody(3900), true, false},
        {kestrova::testing::stampBody(9), true, false}, // one character: never stamped
        {kestrova::testing::settingsKeyLine("Content") + "\"Section\"=\"\"\n", true, false},
    };
    // Each case needs a fresh machine, because start-up rewrites the stamp and the second start
    // below relies on it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stampLine);
        OpenedMachine machine;
        // A Badfile.old already exists, so the cases show that retirement overwrites it and that
        // every other case leaves it as it is.
        machine.machine.userReg(c.stampLine).file(RetiredPath, "an older copy");
        if (c.listPresent)
            machine.machine.file(ListPath, "[BadFiles]\r\nmine.dll=1\r\n");
        machine.open();

        const StartupOutcome outcome = runStartup(machine.services(), machine.opened().paths(), machine.ui);
        EXPECT_EQ(outcome.versionText, "Version: 3.8.02");
        // Whatever stamp was stored before, start-up leaves 3802 as a binary value.
        EXPECT_EQ(readVersionStamp(machine.services().registry), 3802);
        EXPECT_TRUE(machine.services().registry.regIsBinary);
        // The list disappears only when it was present and retired; an old stamp with no list
        // gives neither a rename nor a message.
        EXPECT_EQ(std::filesystem::exists(machine.machine.hostPath(ListPath)), c.listPresent && !c.retired);
        if (c.retired) {
            ASSERT_EQ(machine.ui.shown.size(), 1u);
            EXPECT_EQ(machine.ui.shown[0].text, RetirementMessage);
            EXPECT_EQ(machine.ui.shown[0].buttons, system::Buttons::Ok);
            // The retired file holds the list's former content.
            EXPECT_EQ(kestrova::testing::fileText(machine.machine.hostPath(RetiredPath)),
                      "[BadFiles]\r\nmine.dll=1\r\n");
        } else {
            EXPECT_TRUE(machine.ui.shown.empty());
            EXPECT_EQ(kestrova::testing::fileText(machine.machine.hostPath(RetiredPath)), "an older copy");
        }

        // The next start finds the current stamp and says nothing.
        machine.ui.shown.clear();
        // A new list written between starts must survive, because the stamp is now current.
        machine.machine.file(ListPath, "[BadFiles]\r\n");
        runStartup(machine.services(), machine.opened().paths(), machine.ui);
        EXPECT_TRUE(machine.ui.shown.empty());
        EXPECT_TRUE(std::filesystem::exists(machine.machine.hostPath(ListPath)));
    }
}

TEST_F(StartupSequenceTest, ShippedFilesNeverReplaceTheFolderContent)
{
    // README.TXT differs from the shipped Readme.txt only in case; the other two files have the
    // shipped names exactly.
    world.machine.file(R"(C:\Program Files\NT Kestrova\README.TXT)", "edited by the user")
        .file(R"(C:\Program Files\NT Kestrova\Log.dat)", "kept")
        .file(R"(C:\Program Files\NT Kestrova\Regsvr32.exe)", "kept too");
    world.open();
    // Calls the folder lay-out on its own, without the rest of start-up.
    ASSERT_TRUE(layOutApplicationFolder(world.opened().paths()).ok());
    EXPECT_EQ(kestrova::testing::fileText(world.machine.hostPath(R"(C:\Program Files\NT Kestrova\README.TXT)")),
              "edited by the user");
    EXPECT_FALSE(exists(R"(C:\Program Files\NT Kestrova\Readme.txt)")) << "names match without regard to case";
    EXPECT_EQ(kestrova::testing::fileText(world.machine.hostPath(R"(C:\Program Files\NT Kestrova\Log.dat)")), "kept");
    EXPECT_EQ(kestrova::testing::fileText(world.machine.hostPath(R"(C:\Program Files\NT Kestrova\Regsvr32.exe)")),
              "kept too");
    // Only the missing tool is written.
    EXPECT_TRUE(exists(R"(C:\Program Files\NT Kestrova\Regocx32.exe)"));
}

TEST_F(StartupSequenceTest, OnlyTheNtFamilyIsAccepted)
{
    kestrova::testing::ScriptedUserInterface ui;
    // Platform 2 is accepted silently; platform 1 is refused with one OK message.
    EXPECT_TRUE(acceptPlatform(2, ui));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_FALSE(acceptPlatform(1, ui));
    ASSERT_EQ(ui.shown.size(), 1u);
    // Only the start of the text is compared, and the full text is printed when it differs.
    EXPECT_TRUE(ui.shown[0].text.starts_with(
        "NT Kestrova will only run on Windows NT 4.0, Windows 2000, and Windows XP. Please download the Kestrova for "
        "Windows 9x and ME. You can find it at http"))
        << ui.shown[0].text;
    EXPECT_EQ(ui.shown[0].buttons, system::Buttons::Ok);
}

TEST_F(StartupSequenceTest, EngineSetUpRunsOncePerUserAndGivesTheSystemItsRegistrationTools)
{
    world.open();
    start();
    auto& services = world.services();
    // The system folder starts without the tool, so the copy below is the set-up's doing.
    ASSERT_FALSE(exists(R"(C:\windows\system32\regsvr32.exe)"));
    runEngineSetup(services, world.opened().paths());
    // Startup=1 under Kestrova/Content is the per-user mark that set-up has run.
    EXPECT_EQ(services.settings.ReadSetting("Kestrova", "Content", "Startup"), "1");
    EXPECT_EQ(kestrova::testing::fileText(world.machine.hostPath(R"(C:\windows\system32\regsvr32.exe)")),
              std::string(RegistrationToolStandIn));
    EXPECT_TRUE(exists(R"(C:\windows\system32\regocx32.exe)"));

    // Once "Startup" is set, the set-up does nothing more.
    std::filesystem::remove(world.machine.hostPath(R"(C:\windows\system32\regsvr32.exe)"));
    runEngineSetup(services, world.opened().paths());
    // The removed tool stays gone, which shows the second run copied nothing.
    EXPECT_FALSE(exists(R"(C:\windows\system32\regsvr32.exe)"));
}

TEST_F(StartupSequenceTest, RegistrationToolsOfTheSystemAreKept)
{
    // An upper-case REGSVR32.EXE already present counts as the tool.
    world.machine.file(R"(C:\windows\system32\REGSVR32.EXE)", "the system's own");
    world.open();
    start();
    copyRegistrationTools(world.services(), world.opened().paths());
    EXPECT_EQ(kestrova::testing::fileText(world.machine.hostPath(R"(C:\windows\system32\REGSVR32.EXE)")),
              "the system's own");
    // No lower-case copy is added beside it, because the check ignores case; regocx32.exe was
    // absent, so it is copied.
    EXPECT_FALSE(exists(R"(C:\windows\system32\regsvr32.exe)"));
    EXPECT_TRUE(exists(R"(C:\windows\system32\regocx32.exe)"));
}

TEST_F(StartupSequenceTest, TheHelpWindowComesFirstUntilTheUserDeclinesIt)
{
    world.open();
    auto& settings = world.services().settings;
    // With no Show value stored the help window comes first; "0" keeps it, and only "1" turns it
    // off.
    EXPECT_TRUE(helpWindowAtStart(settings));
    settings.WriteSetting("Kestrova", "Control", "Show", "0");
    EXPECT_TRUE(helpWindowAtStart(settings));
    settings.WriteSetting("Kestrova", "Control", "Show", "1");
    EXPECT_FALSE(helpWindowAtStart(settings));
}

TEST(VersionCaptionTest, GroupsTheStampsDigits)
{
    // The caption takes the first digit, then the second, then the rest: 4105 gives 4.1.05, and 38
    // gives "3.8." with nothing after the last dot.
    EXPECT_EQ(versionCaption(3802), "Version: 3.8.02");
    EXPECT_EQ(versionCaption(4105), "Version: 4.1.05");
    EXPECT_EQ(versionCaption(38), "Version: 3.8.");
}
