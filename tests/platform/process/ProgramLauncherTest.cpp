/*
 * Tests ProgramLauncher::start, which splits a Windows command line and resolves the program
 * through a PathResolver and the search folders to a file under the machine's drive_c. It then
 * either calls a registered in-process program or starts Wine's loader on that file. The
 * before-external-start hook runs only on the Wine path and can stop it. Each start gets a new
 * process id, whose state isRunning and exitCode report.
 */
#include "platform/process/ProgramLauncher.h"

#include "../machine/MachineFixture.h"

#include <chrono>
#include <sys/stat.h>
#include <thread>

using namespace kestrova::platform;
using kestrova::testing::MachineFixture;

namespace {

using Words = std::vector<std::string>;

// Searched in this order for a program named without a folder; regedit.exe lies only in the
// second.
const std::vector<std::string> searchFolders{R"(C:\windows\system32)", R"(C:\windows)"};

// A stand-in that records how it was called.
struct Recorder {
    int calls = 0;
    Words arguments;
    int showStyle = -1;

    // The returned program captures this, so the Recorder must outlive every start that can call
    // it.
    StandInProgram program(int exitCode)
    {
        return [this, exitCode](const Words& givenArguments, int givenShowStyle) {
            ++calls;
            arguments = givenArguments;
            showStyle = givenShowStyle;
            return exitCode;
        };
    }
};

} // namespace

class ProgramLauncherTest : public MachineFixture {
protected:
    // A registered program is found only when its file exists, so regedit.exe is put where
    // C:\windows\regedit.exe resolves.
    ProgramLauncherTest() : m_resolver(m_machine) { file("prefix/drive_c/windows/regedit.exe"); }

    // A stand-in for Wine's loader: writes its arguments, one per line, into the machine folder it
    // was given, waits until the test creates "go" when asked to, and exits with 3.
    std::filesystem::path fakeWine(bool waitForGo = false) const
    {
        const auto wine = file("bin/wine", std::string("#!/bin/sh\n"
                                                       "printf '%s\\n' \"$@\" > \"$WINEPREFIX/arguments.txt\"\n") +
                                               (waitForGo ? "while [ ! -e \"$WINEPREFIX/go\" ]; do sleep 0.01; done\n"
                                                          : "") +
                                               "exit 3\n");
        // Made executable so the launcher can run it as wine; the folder, not the file, is what
        // the launcher is built with.
        std::filesystem::permissions(wine, std::filesystem::perms(0755));
        return wine.parent_path();
    }

    // Polls at most 1000 times 10 ms, about ten seconds, then returns quietly and leaves the
    // following expectations to fail.
    static void waitUntilEnded(ProgramLauncher& launcher, ProcessId id)
    {
        for (int i = 0; i < 1000 && launcher.isRunning(id); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    PathResolver m_resolver;
};

TEST_F(ProgramLauncherTest, RunsARegisteredProgramInProcessWithItsArguments)
{
    ProgramLauncher launcher("");
    Recorder regedit;
    // Registered under a mixed-case name that the lower-case command line still reaches.
    launcher.registerProgram("RegEdit.EXE", regedit.program(7));

    const auto started = launcher.start(R"(regedit.exe /E "C:\Program Files\NT Kestrova\Keys\1.reg" "HKEY_CURRENT_USER\Software\My App")",
                                        1, m_resolver, searchFolders);
    ASSERT_TRUE(started.ok()) << started.error().message;
    EXPECT_EQ(regedit.arguments,
              (Words{"/E", R"(C:\Program Files\NT Kestrova\Keys\1.reg)", R"(HKEY_CURRENT_USER\Software\My App)"}));
    EXPECT_EQ(regedit.showStyle, 1);
    // An in-process program has ended by the time start returns, and its exit code is kept under
    // its id.
    EXPECT_FALSE(launcher.isRunning(started.value()));
    EXPECT_EQ(launcher.exitCode(started.value()), 7);

    // A quoted upper-case full path, a bare name without .exe found through searchFolders, and a
    // full path without .exe all reach the same program.
    for (const auto* line : {R"("C:\WINDOWS\REGEDIT.EXE" /S x.reg)", "regedit /S x.reg", R"(c:\windows\regedit /S x.reg)"}) {
        const auto again = launcher.start(line, 0, m_resolver, searchFolders);
        ASSERT_TRUE(again.ok()) << line;
        EXPECT_NE(again.value(), started.value());
        EXPECT_EQ(regedit.arguments, (Words{"/S", "x.reg"})) << line;
    }
    EXPECT_EQ(regedit.calls, 4);
}

TEST_F(ProgramLauncherTest, AProgramWhoseFileIsMissingIsNotFound)
{
    ProgramLauncher launcher("");
    Recorder notepad;
    launcher.registerProgram("notepad.exe", notepad.program(0));
    // notepad.exe is registered but its file is missing; the UNC path, the relative path and the
    // empty and blank lines are refused outright.
    for (const auto* line : {"notepad.exe C:\\a.txt", R"(C:\windows\notepad.exe)", R"(\\server\share\notepad.exe)",
                             R"(windows\regedit.exe)", "", "   "}) {
        const auto started = launcher.start(line, 1, m_resolver, searchFolders);
        EXPECT_FALSE(started.ok()) << line;
    }
    EXPECT_EQ(notepad.calls, 0);
}

TEST_F(ProgramLauncherTest, AnUnknownProgramWithoutWineIsNotFound)
{
    file("prefix/drive_c/apps/tool.exe");
    ProgramLauncher launcher((m_scratch.path() / "no-wine-here").string());
    int saves = 0;
    launcher.setBeforeExternalStart([&saves] {
        ++saves;
        return Status::success();
    });
    const auto started = launcher.start(R"(C:\apps\tool.exe /x)", 1, m_resolver, searchFolders);
    ASSERT_FALSE(started.ok());
    EXPECT_NE(started.error().message.find("tool.exe"), std::string::npos);
    // The hook is not run when there is no Wine to start.
    EXPECT_EQ(saves, 0);
}

TEST_F(ProgramLauncherTest, AnUnknownProgramRunsThroughWineWithoutAShell)
{
    file("prefix/drive_c/Program Files/App/app.exe");
    ProgramLauncher launcher(":" + fakeWine().string());
    int saves = 0;
    launcher.setBeforeExternalStart([&saves] {
        ++saves;
        return Status::success();
    });

    // Quotes group words and shell syntax passes through as plain arguments, so $(touch x) becomes
    // the two words $(touch and x).
    const auto started = launcher.start(R"(C:\Program Files\App\app.exe "a b" $(touch x) ;rm *)", 1, m_resolver,
                                        searchFolders);
    ASSERT_TRUE(started.ok()) << started.error().message;
    EXPECT_EQ(saves, 1);
    waitUntilEnded(launcher, started.value());
    EXPECT_EQ(launcher.exitCode(started.value()), 3);
    EXPECT_EQ(m_scratch.read("prefix/arguments.txt"),
              "C:\\Program Files\\App\\app.exe\na b\n$(touch\nx)\n;rm\n*\n");
    // No file x means no shell ever ran the command line.
    EXPECT_FALSE(std::filesystem::exists(m_machine / "x"));
}

TEST_F(ProgramLauncherTest, AFailedSaveStopsTheStart)
{
    file("prefix/drive_c/apps/tool.exe");
    ProgramLauncher launcher(fakeWine().string());
    launcher.setBeforeExternalStart([] { return Status(Error{"Wine is running on this machine.", {}, 0}); });
    const auto started = launcher.start(R"(C:\apps\tool.exe)", 1, m_resolver, searchFolders);
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().message, "Wine is running on this machine.");
    // Wine never ran, since it would have written arguments.txt.
    EXPECT_FALSE(std::filesystem::exists(m_machine / "arguments.txt"));
}

TEST_F(ProgramLauncherTest, TellsWhetherAProcessStillRuns)
{
    file("prefix/drive_c/apps/tool.exe");
    ProgramLauncher launcher(fakeWine(true).string());
    const auto started = launcher.start(R"(C:\apps\tool.exe)", 1, m_resolver, searchFolders);
    ASSERT_TRUE(started.ok()) << started.error().message;
    EXPECT_TRUE(launcher.isRunning(started.value()));
    EXPECT_FALSE(launcher.exitCode(started.value()).has_value());

    file("prefix/go");
    waitUntilEnded(launcher, started.value());
    EXPECT_FALSE(launcher.isRunning(started.value()));
    EXPECT_EQ(launcher.exitCode(started.value()), 3);

    EXPECT_FALSE(launcher.isRunning(started.value() + 100)) << "an unknown id has ended";
    EXPECT_FALSE(launcher.exitCode(started.value() + 100).has_value());
}
