/*
 * Drives the main window's actions that need no widgets on an opened test machine. These are
 * reading the cleaner options, enabling saved snapshots, setting aside a finished file log, giving
 * back silenced sounds, restarting the launcher at exit, finding the launcher by application name
 * and opening the exception list. Programs of the machine never really start: record registers a
 * handler under a file name that keeps the arguments and show style of each start. Messages for
 * the user land in world.ui.shown, which the tests read in order.
 */
#include "shell/MainWindowActions.h"

#include "ShellTestSupport.h"
#include "shell/HelpActions.h"
#include "shell/Launcher.h"

#include <gtest/gtest.h>

#include <map>

using namespace kestrova;
using namespace kestrova::shell;
using kestrova::testing::OpenedMachine;

namespace {

// One recorded start; showStyle stays -1 until a start records the style it was given.
struct StartedProgram {
    std::vector<std::string> arguments;
    int showStyle = -1;
};

class MainWindowActionsTest : public ::testing::Test {
  protected:
    // Records the starts of a program of the machine by its file name.
    std::vector<StartedProgram>& record(const std::string& fileName)
    {
        // operator[] creates an empty list on the first call. Map nodes never move, so the
        // reference captured by the handler and returned to the test stays valid as long as the
        // fixture lives.
        auto& starts = m_starts[fileName];
        world.opened().launcher().registerProgram(fileName,
                                                  [&starts](const std::vector<std::string>& arguments, int show) {
                                                      starts.push_back({arguments, show});
                                                      return 0;
                                                  });
        return starts;
    }
    OpenedMachine world;

  private:
    // Keyed by the file name as registered, which the tests give in lower case.
    std::map<std::string, std::vector<StartedProgram>> m_starts;
};

} // namespace

TEST_F(MainWindowActionsTest, LoadReadsTheCleanerOptions)
{
    // "1" turns a doNot option on and "0" leaves it off: CheckDll 1, CheckOcx 0 and CheckFonts 1
    // give true, false, true.
    world.machine.userReg(kestrova::testing::settingsKeyLine("Content") +
                          "\"CheckDll\"=\"1\"\n\"CheckOcx\"=\"0\"\n\"CheckFonts\"=\"1\"\n");
    world.open();
    const CleanerOptions options = loadMainWindow(world.services(), world.opened().paths());
    EXPECT_TRUE(options.doNotRegisterDll);
    EXPECT_FALSE(options.doNotRegisterOcx);
    EXPECT_TRUE(options.doNotCheckFonts);
    // Loading also fills the services' folders, here the alternative system folder.
    EXPECT_EQ(world.services().folders.altSystemDir, R"(C:\windows\system)");
}

TEST_F(MainWindowActionsTest, SavedSnapshotsCanBeViewedOnceTheReportsFolderHoldsAFile)
{
    world.open();
    auto activate = [this] { return activateMainWindow(world.services(), world.opened().paths()); };
    // Activation reports true only once Reports holds a file; a subfolder alone does not count.
    EXPECT_FALSE(activate()) << "no Reports folder";
    world.machine.folder(R"(C:\Program Files\NT Kestrova\Reports\Older)");
    EXPECT_FALSE(activate()) << "a folder inside is not a report";
    world.machine.file(R"(C:\Program Files\NT Kestrova\Reports\Monday.txt)");
    EXPECT_TRUE(activate());
}

TEST_F(MainWindowActionsTest, AFinishedSnapshotsFileLogIsSetAsideOnce)
{
    // Only Finished "1" moves FileLog.dat over the older Filelog.sav and clears the setting. With
    // "2" or an empty value the log, the saved copy and the setting stay as they were.
    const struct {
        const char* finished;
        bool setAside;
    } cases[] = {{"1", true}, {"2", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finished);
        OpenedMachine machine;
        machine.machine.userReg(kestrova::testing::settingsKeyLine("System") + "\"Finished\"=\"" + c.finished + "\"\n")
            .file(R"(C:\Program Files\NT Kestrova\FileLog.dat)", "rows")
            .file(R"(C:\Program Files\NT Kestrova\Filelog.sav)", "an older log");
        machine.open();
        activateMainWindow(machine.services(), machine.opened().paths());
        const auto log = machine.machine.hostPath(R"(C:\Program Files\NT Kestrova\FileLog.dat)");
        const auto saved = machine.machine.hostPath(R"(C:\Program Files\NT Kestrova\Filelog.sav)");
        EXPECT_EQ(std::filesystem::exists(log), !c.setAside);
        EXPECT_EQ(kestrova::testing::fileText(saved), c.setAside ? "rows" : "an older log");
        EXPECT_EQ(machine.services().settings.ReadSetting("Kestrova", "System", "Finished"),
                  c.setAside ? "" : c.finished);
    }
}

TEST_F(MainWindowActionsTest, TheCloseBoxGivesBackEachSilencedSound)
{
    // Each case writes the same current value into both sound keys and hands the saved sounds over
    // in the globals. A saved sound goes back only where the current value is empty or a single
    // blank, so a sound the user chose meanwhile is kept. An empty saved sound leaves the key
    // empty.
    const struct {
        const char* current; // in both keys
        const char* savedExclamation;
        const char* savedAsterisk;
        const char* exclamationAfter;
        const char* asteriskAfter;
    } cases[] = {
        {"", "chord.wav", "ding.wav", "chord.wav", "ding.wav"},
        {" ", "chord.wav", "ding.wav", "chord.wav", "ding.wav"},
        {"tada.wav", "chord.wav", "ding.wav", "tada.wav", "tada.wav"}, // the user chose a sound meanwhile
        {"", "chord.wav", "", "chord.wav", ""},
        {"", "", "", "", ""}, // nothing was silenced
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("current '") + c.current + "'");
        OpenedMachine machine;
        for (const char* key : {"SystemExclamation", "SystemAsterisk"}) {
            // Writes a key header in reg-file syntax with doubled backslashes, followed by its
            // .current value.
            machine.machine.userReg(std::string("[AppEvents\\\\Schemes\\\\Apps\\\\.Default\\\\") + key +
                                    "] 1797108728\n\".current\"=\"" + c.current + "\"\n");
        }
        machine.open();
        ShellGlobals globals;
        globals.savedExclamationSound = c.savedExclamation;
        globals.savedAsteriskSound = c.savedAsterisk;
        restoreSystemSounds(machine.services().registry, globals);
        auto& registry = machine.services().registry;
        EXPECT_EQ(registry.GetRegValue(R"(AppEvents\Schemes\Apps\.Default\SystemExclamation)", ".current",
                                       system::CurrentUser),
                  c.exclamationAfter);
        // Checked right after the exclamation read, this shows that the value written back is
        // still a string.
        EXPECT_TRUE(registry.regIsString);
        EXPECT_EQ(
            registry.GetRegValue(R"(AppEvents\Schemes\Apps\.Default\SystemAsterisk)", ".current", system::CurrentUser),
            c.asteriskAfter);
    }
}

TEST_F(MainWindowActionsTest, ExitRestartsTheLauncherOnlyWhenItStartedTheProgram)
{
    // AppPath under the Quorvane settings names the folder that holds Tollenar.exe.
    world.machine
        .userReg(R"([Software\\VB and VBA Program Settings\\Quorvane\\Content] 1797108728
"AppPath"="C:\\Program Files\\Quorvane Tools"
)")
        .file(R"(C:\Program Files\Quorvane Tools\Tollenar.exe)");
    world.open();
    auto& starts = record("tollenar.exe");
    ShellGlobals globals;

    // Without startedByLauncher nothing starts and nothing is shown.
    restartLauncherAtExit(world.services(), world.ui, globals);
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(world.ui.shown.empty());

    globals.startedByLauncher = true;
    // When the launcher started the program, Tollenar.exe is started once with normal focus and no
    // message.
    restartLauncherAtExit(world.services(), world.ui, globals);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].showStyle, system::NormalFocus);
    EXPECT_TRUE(world.ui.shown.empty());

    // Once the executable is gone, no start is recorded and the user gets one Ok message naming
    // the launcher.
    std::filesystem::remove(world.machine.hostPath(R"(C:\Program Files\Quorvane Tools\Tollenar.exe)"));
    restartLauncherAtExit(world.services(), world.ui, globals);
    EXPECT_EQ(starts.size(), 1u);
    ASSERT_EQ(world.ui.shown.size(), 1u);
    EXPECT_EQ(world.ui.shown[0].text, "Unable to locate the Quorvane Tollenar. Please start Quorvane Tollenar so the "
                                      "NT Kestrova can locate it.");
    EXPECT_EQ(world.ui.shown[0].buttons, system::Buttons::Ok);
}

TEST_F(MainWindowActionsTest, TheLauncherIsFoundThroughTheNamedApplication)
{
    // AppPath ends with a backslash here, and Tollenar.exe is still found in C:\Launcher.
    world.machine
        .userReg(R"([Software\\VB and VBA Program Settings\\Tollenar\\Content] 1797108728
"AppPath"="C:\\Launcher\\"
)")
        .file(R"(C:\Launcher\Tollenar.exe)");
    world.open();
    auto& starts = record("tollenar.exe");
    EXPECT_TRUE(startLauncher(world.services(), "Tollenar"));
    // The Quorvane application has no AppPath, so startLauncher returns false and the count of
    // starts stays 1.
    EXPECT_FALSE(startLauncher(world.services(), "Quorvane")) << "no folder recorded";
    EXPECT_EQ(starts.size(), 1u);
}

TEST_F(MainWindowActionsTest, TheUndoParagraphOpensTheExceptionListInTheTextEditor)
{
    world.open();
    auto& editor = record("notepad.exe");
    // With Badfile.sfc absent, only an Ok message naming the file is shown and the editor is not
    // started.
    openExceptionList(world.services(), world.ui);
    ASSERT_EQ(world.ui.shown.size(), 1u);
    EXPECT_EQ(world.ui.shown[0].text, R"(The file C:\Program Files\NT Kestrova\Badfile.sfc is missing)");
    EXPECT_EQ(world.ui.shown[0].buttons, system::Buttons::Ok);

    // Without the editor in the Windows folder the start fails, and the user is told.
    world.machine.file(R"(C:\Program Files\NT Kestrova\Badfile.sfc)", "[ClassKey]\r\n");
    openExceptionList(world.services(), world.ui);
    ASSERT_EQ(world.ui.shown.size(), 2u);
    EXPECT_NE(world.ui.shown[1].text.find("Notepad.exe"), std::string::npos) << world.ui.shown[1].text;
    EXPECT_TRUE(editor.empty());

    // With notepad.exe in the Windows folder, the editor starts once with the list's path and
    // normal focus, and no further message is added.
    world.machine.file(R"(C:\windows\notepad.exe)");
    openExceptionList(world.services(), world.ui);
    EXPECT_EQ(world.ui.shown.size(), 2u);
    ASSERT_EQ(editor.size(), 1u);
    EXPECT_EQ(editor[0].arguments, std::vector<std::string>{R"(C:\Program Files\NT Kestrova\Badfile.sfc)"});
    EXPECT_EQ(editor[0].showStyle, system::NormalFocus);
}
