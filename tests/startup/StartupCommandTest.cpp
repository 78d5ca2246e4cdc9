/*
 * Tests the startup command line: list, delete and set over the startup keys, with their exit
 * statuses and one-line errors. The fixture writes system.reg and user.reg into a test machine
 * folder and opens a Machine over it. It runs runStartupCommand with captured output streams and a
 * callback that records each value before a change. Results are checked three ways: through the
 * machine's in-memory registry, through a registry reloaded from the files, and through the files'
 * raw bytes. Status 0 is success, 1 a refused command and 2 wrong usage.
 */
#include "startup/StartupCommand.h"

#include "platform/Machine.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestMachine.h"
#include "system/RegistryText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace kestrova;
using namespace kestrova::startup;
using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;

namespace {

// The full key path as the command prints it; the two below are relative to a root and are used
// for lookups.
constexpr std::string_view MachineRun = R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Run)";
constexpr std::string_view RunPath = R"(Software\Microsoft\Windows\CurrentVersion\Run)";
constexpr std::string_view RunServicesPath = R"(Software\Microsoft\Windows\CurrentVersion\RunServices)";

// HKLM Run with values of several types, no HKLM RunServices, and both user keys.
constexpr std::string_view SystemBody = R"(
[Software\\Microsoft\\Windows\\CurrentVersion\\Run]
@="C:\\default.exe"
"Expandable"=str(2):"%ProgramFiles%\\App\\app.exe"
"Number"=dword:0000002a
"Tabbed"="a\tb"
)";
// With SystemBody this gives three of the four Run and RunServices keys. The machine's RunServices
// key is left out, so tests can check that a missing key is neither listed nor created.
constexpr std::string_view UserBody = R"(
[Software\\Microsoft\\Windows\\CurrentVersion\\Run]
"App"="C:\\user.exe"

[Software\\Microsoft\\Windows\\CurrentVersion\\RunServices]
"Service"="C:\\service.exe"
)";

// The exit status and everything written to each stream during one run.
struct Outcome {
    int status;
    std::string out, err;
};

// Read in binary, so a comparison catches any byte the command might rewrite, line endings
// included.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts newline characters. An error text "x\n" counts 1, and "x" with no final newline counts 0.
int lines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class StartupCommandTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The bodies must be in the folder before Machine::open reads it. A test that changes the
        // folder has to call SetUp again.
        testMachine.systemReg(SystemBody).userReg(UserBody);
        auto opened = platform::Machine::open(testMachine.folder());
        // An ASSERT in SetUp ends the test before machine is used when the folder cannot be
        // opened.
        ASSERT_TRUE(opened) << opened.error().describe();
        machine = std::move(opened).value();
        // Built last, because it takes the opened machine's registry, paths and launcher.
        services.emplace(machine->registry(), machine->paths(), machine->launcher(), ui, clock);
    }

    Outcome run(std::vector<std::string> arguments)
    {
        std::ostringstream out, err;
        // Returning an error here must make the command change nothing. The tests below check this
        // through the unchanged files and hasChanges.
        const auto recordOldValue = [this](const StartupKey& key, std::string_view name) -> platform::Status {
            if (recordingFails)
                return platform::Error{"disk full"};
            recorded.push_back(std::string(key.fullPath) + " value " + std::string(name));
            // A default-constructed Status is success.
            return {};
        };
        // Every run in one test uses the same machine->registry(). So a later run sees the
        // in-memory state left by an earlier one.
        const int status = runStartupCommand(*services, machine->registry(), recordOldValue, arguments, out, err);
        return {status, out.str(), err.str()};
    }

    // Runs the command, which must fail with status 1, print nothing, and say why in one line
    // that holds each of `said`.
    void expectRefused(const std::vector<std::string>& arguments, std::initializer_list<std::string_view> said)
    {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 1) << ::testing::PrintToString(arguments);
        EXPECT_EQ(outcome.out, "");
        // The reason must be exactly one line ending in a newline, so a missing final newline also
        // fails here.
        EXPECT_EQ(lines(outcome.err), 1) << outcome.err;
        for (const std::string_view text : said)
            EXPECT_NE(outcome.err.find(text), std::string::npos) << outcome.err;
    }

    // The value as the files on disk hold it, or nothing when it is missing.
    std::optional<platform::RegValueData> savedValue(platform::RegHandle root, std::string_view path,
                                                     std::string_view name)
    {
        // A fresh load from the files on each call, so only what the command actually saved is
        // seen, not its unsaved in-memory state.
        auto registry = testMachine.loadRegistry();
        system::OpenKey key(*registry, root, path, platform::KEY_READ);
        platform::RegValueData value;
        // A missing key and a missing value both give nullopt.
        if (!key.ok() || registry->queryValue(key.handle(), name, value) != platform::ERROR_SUCCESS)
            return std::nullopt;
        return value;
    }

    std::string systemFile() const { return fileText(testMachine.folder() / "system.reg"); }
    std::string userFile() const { return fileText(testMachine.folder() / "user.reg"); }

    kestrova::testing::TestMachine testMachine;
    std::unique_ptr<platform::Machine> machine;
    kestrova::testing::ScriptedUserInterface ui;
    system::SystemClock clock;
    std::optional<system::SystemServices> services;
    // Each entry reads "<full key path> value <name>".
    std::vector<std::string> recorded; // the values recorded before a change, in order
    bool recordingFails = false;
};

} // namespace

TEST_F(StartupCommandTest, ListPrintsEveryEntryOfTheFourKeysAndWritesNothing)
{
    const std::string systemBefore = systemFile();
    const Outcome outcome = run({"list"});

    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    // The default value lists with an empty name between two tabs, and the tab inside "a\tb" is
    // escaped as ^I. The user's RunServices key lists before its Run key.
    EXPECT_EQ(outcome.out,
              "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\t\tREG_SZ\tC:\\default.exe\n"
              "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\tExpandable\tREG_EXPAND_SZ\t"
              "%ProgramFiles%\\App\\app.exe\n"
              "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\tNumber\tREG_DWORD\t"
              "0x0000002a (42)\n"
              "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\tTabbed\tREG_SZ\ta^Ib\n"
              "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\RunServices\tService\tREG_SZ\t"
              "C:\\service.exe\n"
              "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\tApp\tREG_SZ\tC:\\user.exe\n");
    // The missing machine key is not created by a listing.
    system::OpenKey missing(machine->registry(), HKEY_LOCAL_MACHINE, RunServicesPath, platform::KEY_READ);
    EXPECT_FALSE(missing.ok());
    // Nothing is marked changed in memory, and the file's bytes are untouched.
    EXPECT_FALSE(machine->registry().hasChanges());
    EXPECT_EQ(systemFile(), systemBefore);
}

TEST_F(StartupCommandTest, DeleteRemovesTheValueAndSavesTheRegistry)
{
    // The key may be named in lower case and by its short form; the output names the full path.
    const Outcome outcome = run({"delete", "hklm\\run", "Expandable"});

    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "removed " + std::string(MachineRun) + " value Expandable\n");
    // Both checks read the reloaded files. So the removal was saved, and only the named value
    // went.
    EXPECT_FALSE(savedValue(HKEY_LOCAL_MACHINE, RunPath, "Expandable"));
    EXPECT_TRUE(savedValue(HKEY_LOCAL_MACHINE, RunPath, "Number"));
}

TEST_F(StartupCommandTest, DeleteOfAMissingValueFailsWithOneLineAndChangesNothing)
{
    const std::string systemBefore = systemFile();
    const std::vector<std::vector<std::string>> cases = {
        {"delete", "HKLM\\Run", "Nothing"}, {"delete", "HKLM\\RunServices", "Service"}, // the key itself is missing
    };
    // Whether the value or its whole key is missing, the command is refused with status 1 and a
    // message quoting the value's name.
    for (const auto& arguments : cases)
        expectRefused(arguments, {"no value \"" + arguments[2] + "\""});
    EXPECT_FALSE(machine->registry().hasChanges());
    EXPECT_EQ(systemFile(), systemBefore);
    // A refused delete records nothing.
    EXPECT_TRUE(recorded.empty());
}

TEST_F(StartupCommandTest, SetWritesAStringAndKeepsAnExpandableOne)
{
    const std::string machineServices = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\RunServices";
    const std::string userRun = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    // The expandable value keeps REG_EXPAND_SZ. The DWORD Number becomes a REG_SZ holding "7". Key
    // names match whatever their case. A full path with a trailing backslash is accepted, and a
    // missing key is created for the new value.
    const struct {
        std::string key, name, data;
        std::string fullKey;
        platform::RegHandle root;
        std::string_view path;
        std::uint32_t type;
    } cases[] = {
        {"HKLM\\Run", "Expandable", "%SystemRoot%\\new.exe", std::string(MachineRun), HKEY_LOCAL_MACHINE, RunPath,
         platform::REG_EXPAND_SZ},
        {"HKLM\\Run", "Number", "7", std::string(MachineRun), HKEY_LOCAL_MACHINE, RunPath, platform::REG_SZ},
        {"hkcu\\RUN", "New", "C:\\new.exe /q", userRun, HKEY_CURRENT_USER, RunPath, platform::REG_SZ},
        // A missing key is created for the new entry.
        {machineServices + "\\", "Svc", "C:\\s.exe", machineServices, HKEY_LOCAL_MACHINE, RunServicesPath,
         platform::REG_SZ},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run({"set", c.key, c.name, c.data});
        EXPECT_EQ(outcome.status, 0) << c.name << ": " << outcome.err;
        EXPECT_EQ(outcome.out, "wrote " + c.fullKey + " value " + c.name + "\n");
        const auto saved = savedValue(c.root, c.path, c.name);
        ASSERT_TRUE(saved) << c.name;
        EXPECT_EQ(saved->type, c.type) << c.name;
        // The saved data is decoded back to text, so the comparison does not depend on how strings
        // are stored.
        EXPECT_EQ(system::textFromRegistryString(saved->data), c.data) << c.name;
    }
}

TEST_F(StartupCommandTest, SetOfTheTextAlreadyStoredLeavesTheFileUntouched)
{
    const std::string userBefore = userFile();
    // Setting the same text prints "unchanged", marks no change and leaves user.reg byte for byte
    // as it was.
    const Outcome outcome = run({"set", "HKCU\\Run", "App", "C:\\user.exe"});

    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "unchanged HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run value App\n");
    EXPECT_FALSE(machine->registry().hasChanges());
    EXPECT_EQ(userFile(), userBefore);
}

// A value is recorded before it is removed, changed or created (a new one as absent, so that
// undoing removes it).
TEST_F(StartupCommandTest, AChangedRemovedOrNewValueIsRecordedFirst)
{
    const std::string userRun = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    ASSERT_EQ(run({"set", "HKLM\\Run", "Number", "7"}).status, 0);
    ASSERT_EQ(run({"delete", "HKCU\\Run", "App"}).status, 0);
    ASSERT_EQ(run({"set", "HKCU\\Run", "Fresh", "C:\\fresh.exe"}).status, 0);
    ASSERT_EQ(run({"set", "HKCU\\Run", "Fresh", "C:\\other.exe"}).status, 0);
    // Four entries are expected from five runs. Fresh is recorded once as new and once before its
    // change. The final run writes the same text and records nothing.
    ASSERT_EQ(run({"set", "HKCU\\Run", "Fresh", "C:\\other.exe"}).status, 0); // unchanged
    EXPECT_EQ(recorded, (std::vector<std::string>{std::string(MachineRun) + " value Number", userRun + " value App",
                                                   userRun + " value Fresh", userRun + " value Fresh"}));
}

TEST_F(StartupCommandTest, AValueThatCannotBeRecordedIsLeftAsItIs)
{
    // Recording fails for all three cases: a change, a removal and a new value. Each one must be
    // refused, naming both the outcome and the callback's error.
    recordingFails = true;
    const std::string systemBefore = systemFile();
    const std::string userBefore = userFile();
    const std::vector<std::vector<std::string>> cases = {
        {"set", "HKLM\\Run", "Number", "7"},
        {"delete", "HKCU\\Run", "App"},
        {"set", "HKCU\\Run", "Fresh", "C:\\fresh.exe"},
    };
    for (const auto& arguments : cases)
        expectRefused(arguments, {"nothing was changed", "disk full"});
    EXPECT_FALSE(machine->registry().hasChanges());
    EXPECT_EQ(systemFile(), systemBefore);
    EXPECT_EQ(userFile(), userBefore);
}

TEST_F(StartupCommandTest, WrongUsageExitsWithStatusTwoAndOneLine)
{
    // The cases are no arguments, an unknown command, too few or too many arguments, and keys that
    // are not accepted as startup keys. All must fail the same way with nothing marked changed.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frob"},
        {"list", "extra"},
        {"delete", "HKLM\\Run"},
        {"set", "HKLM\\Run", "Name"},
        {"set", "HKLM\\Run", "Name", "data", "more"},
        {"delete", "HKLM\\Software\\Run", "Name"},
        {"delete", "HKU\\Run", "Name"},
    };
    for (const auto& arguments : cases) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(lines(outcome.err), 1) << outcome.err;
    }
    EXPECT_FALSE(machine->registry().hasChanges());
}

TEST_F(StartupCommandTest, ARegistryThatMayNotBeWrittenFailsWithOneLine)
{
    // Another program rewrites user.reg after it was loaded: saving over it would lose its change.
    std::ofstream(testMachine.folder() / "user.reg", std::ios::app) << "\n";
    const std::string userChanged = userFile();
    const std::vector<std::vector<std::string>> cases = {
        {"set", "HKCU\\Run", "App", "C:\\other.exe"},
        {"delete", "HKCU\\Run", "App"},
    };
    for (const auto& arguments : cases)
        expectRefused(arguments, {"user.reg"});
    // The refused commands left the appended change in place.
    EXPECT_EQ(userFile(), userChanged);
}

// A 32-bit installer's machine-wide entry lands in the 32-bit view's Run key (as Wine stores what
// a 32-bit view installer writes): it is listed with the others, by its real path, and deleted
// and set there with the old value recorded first.
TEST_F(StartupCommandTest, TheKeysOfThe32BitViewAreListedAndChangedWhereTheyAre)
{
    const std::string wowRun = R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Run)";
    const std::string wowRunPath = R"(Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Run)";
    // Adds the 32-bit view's Run key to the system hive before the machine is opened again.
    testMachine.systemReg(R"([Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run]
"KvViews Tray"="C:\\Program Files (x86)\\KvViews\\tray.exe"
"Old"="C:\\old.exe"
)");
    // SetUp is run again so that a newly opened machine and services read the folder with this
    // key.
    SetUp();

    const Outcome listed = run({"list"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find(wowRun + "\tKvViews Tray\tREG_SZ\tC:\\Program Files (x86)\\KvViews\\tray.exe\n"),
              std::string::npos)
        << listed.out;
    // The own view's key keeps its entries and its short name.
    EXPECT_EQ(listed.out.find(std::string(MachineRun) + "\tKvViews Tray"), std::string::npos);

    ASSERT_EQ(run({"delete", wowRun, "Old"}).status, 0);
    ASSERT_EQ(run({"set", wowRun, "KvViews Tray", "C:\\tray.exe"}).status, 0);
    EXPECT_FALSE(savedValue(HKEY_LOCAL_MACHINE, wowRunPath, "Old"));
    const auto set = savedValue(HKEY_LOCAL_MACHINE, wowRunPath, "KvViews Tray");
    ASSERT_TRUE(set);
    EXPECT_EQ(system::textFromRegistryString(set->data), "C:\\tray.exe");
    // The set changed the 32-bit view's key and did not create the value under the plain Run key.
    EXPECT_FALSE(savedValue(HKEY_LOCAL_MACHINE, RunPath, "KvViews Tray"));
    // Both records use the 32-bit view's full path, in the order the two commands ran.
    EXPECT_EQ(recorded, (std::vector<std::string>{wowRun + " value Old", wowRun + " value KvViews Tray"}));
}
