/*
 * Tests ProcessServices on a test machine, with programs registered on the launcher running
 * in-process in place of real executables. A fake clock moves forward only when the code sleeps,
 * so WaitSeconds can be measured exactly and a run that never waits shows zero sleep. Each check
 * builds a fresh ProcessServices from the fixture's launcher, path resolver, folders and UI, plus
 * a clock of its own.
 */
#include "system/ProcessServices.h"

#include "support/ScriptedUserInterface.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::system;
using kestrova::testing::ScriptedUserInterface;
using kestrova::testing::TestMachine;

namespace {

// Time that passes only when the code under test sleeps.
class FakeClock : public Clock {
public:
    explicit FakeClock(double start) : time(start) {}
    double now() const override { return time; }
    void sleepMilliseconds(int milliseconds) override
    {
        // Sleeping is the only thing that moves time, so time minus start is exactly what the code
        // under test slept.
        time += milliseconds / 1000.0;
        slept += milliseconds;
    }
    double time;
    int slept = 0;
};

class ProcessServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Folders are built from the loaded registry, so they are emplaced only after the load
        // succeeded.
        registry = machine.loadRegistry();
        ASSERT_TRUE(registry);
        folders.emplace(*registry);
        folders->LoadSystemDir();
    }
    // A new object per call, so each case can supply its own clock.
    ProcessServices services(FakeClock& clock) { return {launcher, paths, *folders, ui, clock}; }

    TestMachine machine;
    std::unique_ptr<platform::Registry> registry;
    std::optional<Folders> folders;
    platform::PathResolver paths{machine.folder()};
    platform::ProgramLauncher launcher{""};
    ScriptedUserInterface ui;
};

} // namespace

TEST_F(ProcessServicesTest, WaitSecondsCountsWholeSecondsAndKeepsTheWindowsAlive)
{
    const struct {
        double start;
        int seconds;
    } cases[] = {{100.0, 1}, {100.4, 1}, {100.6, 1}, {100.5, 2}, {101.5, 2}, {86399.7, 1}, {50.2, 0}};
    for (const auto& c : cases) {
        FakeClock clock(c.start);
        // The UI is shared across cases, so its yield count is reset before each one.
        ui.yields = 0;
        services(clock).WaitSeconds(c.seconds);
        const double waited = clock.time - c.start;
        EXPECT_GE(waited, c.seconds - 0.5 - 1e-9) << c.start;
        EXPECT_LE(waited, c.seconds + 0.5 + 0.011) << c.start;
        // Yields are required only when there is time to wait; a zero wait may return at once.
        if (c.seconds > 0) {
            EXPECT_GT(ui.yields, 10) << c.start;
        }
    }
}

TEST_F(ProcessServicesTest, StandInProgramsRunInProcessWithoutAWait)
{
    machine.file(R"(C:\windows\regedit.exe)");
    std::vector<std::string> received;
    launcher.registerProgram("regedit.exe", [&](const std::vector<std::string>& arguments, int) {
        received = arguments;
        return 0;
    });
    FakeClock clock(1000.0);
    auto run = services(clock).RunAndWait(R"(C:\windows\regedit.exe /E "C:\windows\Add.reg" "HKEY_CLASSES_ROOT\CLSID\{1}")",
                                          Hidden);
    ASSERT_TRUE(run.ok()) << run.error().describe();
    EXPECT_EQ(received, (std::vector<std::string>{"/E", R"(C:\windows\Add.reg)", R"(HKEY_CLASSES_ROOT\CLSID\{1})"}));
    // No sleep at all means the registered program ran directly and RunAndWait did not poll for
    // it.
    EXPECT_EQ(clock.slept, 0);

    // The clock is reused. A name without a folder is looked up in the Windows folder, where the
    // file was created above.
    auto bare = services(clock).StartProgram("regedit.exe /S x.reg", NormalFocus);
    EXPECT_TRUE(bare.ok()) << "a bare name is found in the Windows folder";
}

TEST_F(ProcessServicesTest, AMissingProgramFailsAsNotFound)
{
    FakeClock clock(0);
    // Registering a program does not create its file: without machine.file the start still fails.
    launcher.registerProgram("notepad.exe", [](const std::vector<std::string>&, int) { return 0; });
    EXPECT_FALSE(services(clock).StartProgram(R"(C:\windows\notepad.exe C:\x.txt)", NormalFocus).ok());
    EXPECT_FALSE(services(clock).RunAndWait(R"("C:\Program Files\Gone\gone.exe" /s)", Hidden).ok());
}
