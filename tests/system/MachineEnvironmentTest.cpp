/*
 * Tests MachineEnvironment's expansion of %name% variables, first with values set by hand and then
 * with values read from a Bare TestMachine's registry for 64-bit and 32-bit programs. Each case of
 * the second test builds its own machine, so no hive content carries over from one case to the
 * next.
 */
#include "system/MachineEnvironment.h"

#include "support/TestMachine.h"

#include <gtest/gtest.h>

using namespace kestrova::system;

TEST(MachineEnvironment, ExpandsKnownVariablesAnywhereIgnoringCase)
{
    // Only these two names are known here, so any other %name% must stay as written.
    MachineEnvironment environment;
    environment.set("SystemRoot", "C:\\windows");
    environment.set("ProgramFiles", "C:\\Program Files");
    // The last four cases fix how unmatched text is parsed. In %Unknown%SystemRoot%, the second
    // percent sign closes Unknown, so SystemRoot% is not read as a variable; a lone % and an empty
    // %% stay as written.
    const struct {
        std::string in, out;
    } cases[] = {
        {"%SystemRoot%\\system32\\a.dll", "C:\\windows\\system32\\a.dll"},
        {"%SYSTEMROOT%\\a.dll", "C:\\windows\\a.dll"},
        {"\"%programfiles%\\App\\app.exe\" /s", "\"C:\\Program Files\\App\\app.exe\" /s"},
        {"x;%SystemRoot%;%ProgramFiles%", "x;C:\\windows;C:\\Program Files"},
        {"%Unknown%\\a.dll", "%Unknown%\\a.dll"},
        {"%Unknown%SystemRoot%", "%Unknown%SystemRoot%"},
        {"100%", "100%"},
        {"%%", "%%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(environment.expand(c.in), c.out) << c.in;
}

// A 32-bit program on a 64-bit machine sees the "(x86)" program folders: as its own registry view
// records them, else as the machine's view records them for it. The machine's programs keep theirs.
TEST(MachineEnvironment, ThirtyTwoBitProgramsSeeTheX86ProgramFolders)
{
    // Only system.reg gets these keys, and the Bare machine has no others, so every value read
    // comes from here.
    const std::string machineKeys = R"hive(
[Software\\Microsoft\\Windows\\CurrentVersion]
"ProgramFilesDir"="C:\\Program Files"
"ProgramFilesDir (x86)"="C:\\Program Files (x86)"
"CommonFilesDir"="C:\\Program Files\\Common Files"
"CommonFilesDir (x86)"="C:\\Program Files (x86)\\Common Files"
)hive";
    // The 32-bit view's own record overrides only ProgramFilesDir, so CommonFilesDir falls back to
    // the machine view's (x86) value, as the third case expects.
    const std::string ownRecord = R"(
[Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion]
"ProgramFilesDir"="D:\\Programs32"
)";
    const struct {
        std::string body;
        bool of32BitView;
        std::string programFiles, commonFiles;
    } cases[] = {
        {machineKeys, false, "C:\\Program Files", "C:\\Program Files\\Common Files"},
        {machineKeys, true, "C:\\Program Files (x86)", "C:\\Program Files (x86)\\Common Files"},
        {machineKeys + ownRecord, true, "D:\\Programs32", "C:\\Program Files (x86)\\Common Files"},
    };
    for (const auto& c : cases) {
        kestrova::testing::TestMachine machine(kestrova::testing::TestMachine::Contents::Bare);
        machine.systemReg(c.body);
        const auto registry = machine.loadRegistry();
        // The third argument selects the program's view: true reads the values as a 32-bit program
        // sees them.
        const MachineEnvironment environment = MachineEnvironment::read(*registry, "C:\\windows", c.of32BitView);
        EXPECT_EQ(environment.expand("%ProgramFiles%"), c.programFiles) << c.of32BitView;
        EXPECT_EQ(environment.expand("%CommonProgramFiles%"), c.commonFiles) << c.of32BitView;
        // ProgramW6432 names the 64-bit program folder in every case, whichever view is read.
        EXPECT_EQ(environment.expand("%ProgramW6432%"), "C:\\Program Files") << c.of32BitView;
    }
}
