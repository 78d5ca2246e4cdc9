/*
 * Tests a pass that starts regsvr32.exe /s for each DLL of the system32 and system folders and
 * then regocx32.exe for each OCX of system32, always hidden. The fixture registers two programs
 * with the launcher that record every start in `starts`, together with the clock time, whether
 * both system sounds were silent and which view notes were showing. `open` must come before any
 * run, because those records are registered on the opened world. Tests then compare the started
 * commands, the saved CheckDll and CheckOcx settings, the sounds afterwards and the waits on the
 * clock.
 */
#include "cleaner/RegistrationPass.h"

#include "CleanerWorld.h"
#include "platform/process/RegistrationTool.h"
#include "support/PeImageBuilder.h"
#include "system/RegistryText.h"

#include <gtest/gtest.h>

using namespace kestrova;
using kestrova::testing::CleanerWorld;

namespace {

using Words = std::vector<std::string>;

// The two sounds the pass silences while DLLs are registered.
constexpr std::string_view ExclamationKey = R"(AppEvents\Schemes\Apps\.Default\SystemExclamation)";
constexpr std::string_view AsteriskKey = R"(AppEvents\Schemes\Apps\.Default\SystemAsterisk)";

// The exclamation sound as an expandable string, the asterisk key without a sound at all.
constexpr std::string_view Sounds = R"([AppEvents\\Schemes\\Apps\\.Default\\SystemExclamation] 1797108728
".current"=str(2):"%SystemRoot%\\media\\chord.wav"
[AppEvents\\Schemes\\Apps\\.Default\\SystemAsterisk] 1797108728
"Unrelated"="kept"
)";

// Returns the .current value of a key under HKEY_CURRENT_USER, or nullopt when the key cannot be
// opened or has no such value; the asterisk key starts as nullopt.
std::optional<platform::RegValueData> soundValue(platform::Registry& registry, std::string_view key)
{
    const system::OpenKey opened(registry, platform::HKEY_CURRENT_USER, key, platform::KEY_QUERY_VALUE);
    platform::RegValueData value;
    if (!opened.ok() || registry.queryValue(opened.handle(), ".current", value) != platform::ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// How a registration program was started, and what the user heard and saw at that moment.
struct Start {
    // words[0] is the program name; showStyle stays -1 and at stays 0 until a start fills them.
    Words words; // the program's file name, then its arguments as the program received them
    int showStyle = -1;
    double at = 0;
    bool soundsSilent = false;
    bool registrationNote = false;
    bool monthlyAdvice = false;
};

// Time that passes only while the program sleeps.
class TickingClock final : public system::Clock {
  public:
    // Time stands still until the pass sleeps, so a sleep of 1000 ms moves now() by exactly 1.0
    // and start times differ only by the pass's own waits.
    double now() const override { return m_now; }
    void sleepMilliseconds(int milliseconds) override { m_now += milliseconds / 1000.0; }

  private:
    double m_now = 0;
};

class RegistrationPassTest : public ::testing::Test {
  protected:
    RegistrationPassTest()
    {
        // Of these files only A.DLL, b.dll, empty.dll, my control.dll, old16.dll, x.ocx and y.OCX
        // are started: BROKEN.DLL and broken.ocx are excepted, an entry with an empty value such
        // as empty.dll= excepts nothing, and .hidden.dll, notes.txt, dll, the folder drivers.dll
        // and old16.ocx are passed over.
        world.machine.userReg(Sounds)
            .file(R"(C:\windows\system32\regsvr32.exe)")
            .file(R"(C:\windows\system32\regocx32.exe)")
            .file(R"(C:\windows\system32\b.dll)")
            .file(R"(C:\windows\system32\A.DLL)")
            .file(R"(C:\windows\system32\my control.dll)")
            .file(R"(C:\windows\system32\broken.dll)")
            .file(R"(C:\windows\system32\empty.dll)")
            .file(R"(C:\windows\system32\.hidden.dll)")
            .file(R"(C:\windows\system32\notes.txt)")
            .file(R"(C:\windows\system32\dll)")
            .folder(R"(C:\windows\system32\drivers.dll)")
            .file(R"(C:\windows\system32\y.OCX)")
            .file(R"(C:\windows\system32\x.ocx)")
            .file(R"(C:\windows\system32\broken.ocx)")
            .file(R"(C:\windows\system\old16.dll)")
            .file(R"(C:\windows\system\old16.ocx)")
            .file(std::string(kestrova::testing::ExceptionListPath), "[BadFiles]\r\nBROKEN.DLL=1\r\nbroken.ocx=1\r\n"
                                                                     "empty.dll=\r\n");
    }

    // Opens the machine with stand-ins for the two programs that record every start.
    void open(cleaner::CleaningOptions options = {}, const system::Clock* clock = nullptr)
    {
        // The recorders keep a reference to startClock, so a clock passed in must outlive the run.
        world.open(options);
        const system::Clock& startClock = clock ? *clock : world.clock;
        // The loop copies each name into a std::string so every recorder captures its own copy.
        for (const std::string program : {"regsvr32.exe", "regocx32.exe"}) {
            world.opened().launcher().registerProgram(
                program, [this, program, &startClock](const Words& arguments, int showStyle) {
                    Words words{program};
                    words.insert(words.end(), arguments.begin(), arguments.end());
                    starts.push_back({words, showStyle, startClock.now(), soundsSilent(), world.view.registrationNote,
                                      world.view.monthlyAdvice});
                    // Asking the world to end inside the first start makes the pass throw
                    // ProgramEndRequested from that start.
                    if (endAtFirstStart)
                        world.ui.requestEnd();
                    return 0;
                });
        }
    }

    void runPass() { cleaner::RegistrationPass().run(world.context()); }
    void runPass(cleaner::CleaningContext& context) { cleaner::RegistrationPass().run(context); }

    bool soundsSilent()
    {
        // Silence is an empty REG_SZ; both keys must hold it, including the asterisk key that had
        // no .current value before.
        const platform::RegValueData silent{platform::REG_SZ, system::registryStringFromText("")};
        return soundValue(world.opened().registry(), ExclamationKey) == silent &&
               soundValue(world.opened().registry(), AsteriskKey) == silent;
    }

    std::vector<Words> commands() const
    {
        std::vector<Words> all;
        for (const Start& start : starts)
            all.push_back(start.words);
        return all;
    }

    // Returns an empty string for a setting never written, which test 900 relies on.
    std::string setting(std::string_view key)
    {
        return world.services().settings.ReadSetting("Kestrova", "Content", key);
    }

    // The sounds as the test machine holds them before any pass.
    void expectSoundsAsBefore()
    {
        // Checks the exact type and text of the exclamation sound and that the asterisk key
        // regained no .current value while its other value stayed.
        const auto exclamation = soundValue(world.opened().registry(), ExclamationKey);
        ASSERT_TRUE(exclamation.has_value());
        EXPECT_EQ(exclamation->type, platform::REG_EXPAND_SZ);
        EXPECT_EQ(system::textFromRegistryString(exclamation->data), R"(%SystemRoot%\media\chord.wav)");
        EXPECT_FALSE(soundValue(world.opened().registry(), AsteriskKey).has_value());
        EXPECT_TRUE(world.hasValue(system::CurrentUser, AsteriskKey, "Unrelated"));
    }

    CleanerWorld world;
    std::vector<Start> starts;
    // When set, the first recorded start asks the program to end.
    bool endAtFirstStart = false;
};

// Expected DLL starts: system32's in name order, then the system folder's, each with /s.
const std::vector<Words> AllDlls = {
    {"regsvr32.exe", "/s", R"(C:\windows\system32\A.DLL)"},
    {"regsvr32.exe", "/s", R"(C:\windows\system32\b.dll)"},
    {"regsvr32.exe", "/s", R"(C:\windows\system32\empty.dll)"},
    {"regsvr32.exe", "/s", R"(C:\windows\system32\my control.dll)"},
    {"regsvr32.exe", "/s", R"(C:\windows\system\old16.dll)"},
};
// Only system32's OCX files are started, and regocx32.exe gets no /s.
const std::vector<Words> AllOcxFiles = {
    {"regocx32.exe", R"(C:\windows\system32\x.ocx)"},
    {"regocx32.exe", R"(C:\windows\system32\y.OCX)"},
};

std::vector<Words> joined(std::vector<Words> first, const std::vector<Words>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

TEST_F(RegistrationPassTest, StartsEveryDllOfBothSystemFoldersThenEveryOcxHidden)
{
    open();
    runPass();
    EXPECT_EQ(commands(), joined(AllDlls, AllOcxFiles));
    for (const Start& start : starts)
        EXPECT_EQ(start.showStyle, system::Hidden);
    // A file the exception list names is shown but not registered.
    const auto& progress = world.view.progress;
    EXPECT_NE(std::find(progress.begin(), progress.end(), R"(Registering DLL file: C:\windows\system32\broken.dll)"),
              progress.end());
    EXPECT_NE(
        std::find(progress.begin(), progress.end(), R"(Registering ActiveX file: C:\windows\system32\broken.ocx)"),
        progress.end());
    // No wait at all without slowDllRegistration, and both settings are saved as "0" after a full
    // run.
    EXPECT_GE(world.ui.yields, 9);
    EXPECT_EQ(world.clock.slept, 0) << "no pause without slowDllRegistration";
    EXPECT_EQ(setting("CheckOcx"), "0");
    EXPECT_EQ(setting("CheckDll"), "0");
}

TEST_F(RegistrationPassTest, NotesShowWhichHalfRunsAndAreHiddenAtTheEnd)
{
    world.view.monthlyAdvice = true; // as the run shows it when skipDllRegistration is clear
    open();
    runPass();
    ASSERT_EQ(starts.size(), AllDlls.size() + AllOcxFiles.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(starts[i].words.back());
        const bool dll = i < AllDlls.size();
        EXPECT_TRUE(starts[i].registrationNote);
        // The registration note shows on every start; the monthly advice is hidden during the DLLs
        // and shown again for the OCX files, then both are hidden at the end.
        EXPECT_EQ(starts[i].monthlyAdvice, !dll);
    }
    EXPECT_FALSE(world.view.registrationNote);
    EXPECT_FALSE(world.view.monthlyAdvice);
}

// A skipped half saves its setting as "1", a run half as "0".
struct CheckBoxCase {
    bool skipDllRegistration;
    bool skipOcxRegistration;
    std::vector<Words> started;
    std::string CheckDll;
    std::string CheckOcx;
};

// Names the case in Google Test's output by its two flags.
void PrintTo(const CheckBoxCase& test, std::ostream* out)
{
    *out << "skipDllRegistration " << test.skipDllRegistration << ", skipOcxRegistration " << test.skipOcxRegistration;
}

class RegistrationPassCheckBoxTest : public RegistrationPassTest, public ::testing::WithParamInterface<CheckBoxCase> {};

TEST_P(RegistrationPassCheckBoxTest, EachCheckBoxLeavesOutItsHalfAndIsSaved)
{
    const CheckBoxCase& test = GetParam();
    open({.skipDllRegistration = test.skipDllRegistration, .skipOcxRegistration = test.skipOcxRegistration});
    runPass();
    EXPECT_EQ(commands(), test.started);
    EXPECT_EQ(setting("CheckDll"), test.CheckDll);
    EXPECT_EQ(setting("CheckOcx"), test.CheckOcx);
    expectSoundsAsBefore();
}

// The case with neither half skipped is the first test above.
INSTANTIATE_TEST_SUITE_P(CheckBoxes, RegistrationPassCheckBoxTest,
                         ::testing::Values(CheckBoxCase{true, false, AllOcxFiles, "1", "0"},
                                           CheckBoxCase{false, true, AllDlls, "0", "1"},
                                           CheckBoxCase{true, true, {}, "1", "1"}));

TEST_F(RegistrationPassTest, SoundsAreSilentWhileTheDllsAreRegisteredAndComeBackExactly)
{
    open();
    runPass();
    ASSERT_EQ(starts.size(), AllDlls.size() + AllOcxFiles.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(starts[i].words.back());
        // Sounds are silent only while the DLLs run and are back as before once the OCX files
        // start.
        EXPECT_EQ(starts[i].soundsSilent, i < AllDlls.size());
    }
    expectSoundsAsBefore();
}

TEST_F(RegistrationPassTest, SoundsComeBackWhenTheProgramIsAskedToEndDuringTheDlls)
{
    endAtFirstStart = true;
    open();
    // The end request leaves through the pass, yet the sounds are still restored and CheckDll is
    // never saved.
    EXPECT_THROW(runPass(), system::ProgramEndRequested);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(starts[0].soundsSilent);
    expectSoundsAsBefore();
    EXPECT_EQ(setting("CheckDll"), "");
}

TEST_F(RegistrationPassTest, WithoutRegsvr32TheSoundsAreStillRestoredAndTheOcxFilesRegistered)
{
    std::filesystem::remove(world.machine.hostPath(R"(C:\windows\system32\regsvr32.exe)"));
    open();
    runPass();
    // A missing regsvr32.exe skips the DLLs but still restores the sounds and saves CheckDll as
    // "0".
    EXPECT_EQ(commands(), AllOcxFiles);
    expectSoundsAsBefore();
    EXPECT_EQ(setting("CheckDll"), "0");
}

TEST_F(RegistrationPassTest, WithoutRegocx32NoOptionIsSaved)
{
    std::filesystem::remove(world.machine.hostPath(R"(C:\windows\system32\regocx32.exe)"));
    open();
    ASSERT_TRUE(world.services().settings.WriteSetting("Kestrova", "Content", "CheckDll", "1"));
    ASSERT_TRUE(world.services().settings.WriteSetting("Kestrova", "Content", "CheckOcx", "1"));
    runPass();
    // A missing regocx32.exe leaves both earlier "1" settings untouched, though the DLLs were
    // started, and still clears both notes.
    EXPECT_EQ(commands(), AllDlls);
    EXPECT_EQ(setting("CheckDll"), "1");
    EXPECT_EQ(setting("CheckOcx"), "1");
    EXPECT_FALSE(world.view.registrationNote);
    EXPECT_FALSE(world.view.monthlyAdvice);
}

TEST_F(RegistrationPassTest, SlowRegistrationPausesASecondAfterEachDllButNotAfterAnOcx)
{
    TickingClock clock;
    open({.slowDllRegistration = true}, &clock);
    // The world's context, with time that passes while the pass waits.
    system::SystemServices services(world.opened().registry(), world.opened().paths(), world.opened().launcher(),
                                    world.ui, clock);
    services.folders.LoadWindowsDir();
    services.folders.LoadSystemDir();
    cleaner::CleaningContext& standing = world.context();
    // The same context as the world's in every part but its services.
    cleaner::CleaningContext context{services,         standing.machine, standing.exceptions, standing.references,
                                     standing.removal, standing.view,    standing.ui,         standing.options,
                                     standing.appDir};
    runPass(context);
    ASSERT_EQ(commands(), joined(AllDlls, AllOcxFiles));
    for (std::size_t i = 1; i < AllDlls.size(); ++i)
        EXPECT_GE(starts[i].at - starts[i - 1].at, 0.5) << starts[i].words.back();
    EXPECT_EQ(starts.back().at, starts[starts.size() - 2].at);
}

// Between the batches (the other system folder's DLLs, the OCX files) the windows get up to half
// a second to catch up; a run without windows does not wait for nobody.
TEST_F(RegistrationPassTest, TheMomentsBetweenBatchesAreWaitedOnlyWithWindows)
{
    for (const bool pauses : {true, false}) {
        SCOPED_TRACE(pauses ? "with windows" : "without windows");
        CleanerWorld pausing;
        pausing.machine.file(R"(C:\windows\system32\regsvr32.exe)").file(R"(C:\windows\system32\regocx32.exe)");
        pausing.open({.pauses = pauses});
        // At 1000.7 s, a wait for 0 whole seconds still lasts 0.3 s, so any waiting shows as slept
        // > 0.
        pausing.clock.setNow(1000.7); // half past: a wait of 0 seconds lasts until the next whole one
        cleaner::RegistrationPass().run(pausing.context());
        EXPECT_EQ(pausing.clock.slept > 0, pauses) << pausing.clock.slept << " ms";
    }
}

TEST_F(RegistrationPassTest, APreviewStartsNothingAndWritesNothing)
{
    open({.dryRun = true});
    runPass();
    // A preview starts nothing, changes no registry value, shows no progress and saves no setting.
    EXPECT_TRUE(starts.empty());
    EXPECT_FALSE(world.opened().registry().hasChanges());
    EXPECT_TRUE(world.view.progress.empty());
    EXPECT_EQ(setting("CheckDll"), "");
}

TEST(RegistrationPassWithTheTools, OnlyTheOcxProgramTellsOfAFileThatCannotBeRegistered)
{
    // The image exports DllRegisterServer; notes.dll and notes.ocx hold plain text, but only
    // regocx32.exe reports its failure, since regsvr32.exe runs with /s.
    const auto image = kestrova::testing::buildPeImage({"DllRegisterServer"});
    CleanerWorld world;
    world.machine.file(R"(C:\windows\system32\regsvr32.exe)")
        .file(R"(C:\windows\system32\regocx32.exe)")
        .file(R"(C:\windows\system32\good.dll)", std::string(image.begin(), image.end()))
        .file(R"(C:\windows\system32\notes.dll)", "text")
        .file(R"(C:\windows\system32\good.ocx)", std::string(image.begin(), image.end()))
        .file(R"(C:\windows\system32\notes.ocx)", "text");
    world.open();
    std::vector<std::string> told;
    platform::registerRegistrationTools(world.opened(), {[&told](std::string_view text) { told.emplace_back(text); }});
    cleaner::RegistrationPass().run(world.context());
    EXPECT_EQ(told, std::vector<std::string>{R"(LoadLibrary("C:\windows\system32\notes.ocx") failed - )"
                                             R"(C:\windows\system32\notes.ocx is not a valid Win32 application.)"});
}
