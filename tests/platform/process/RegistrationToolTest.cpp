/*
 * Tests the regsvr32 and regocx32 programs that registerRegistrationTools adds to a Machine's
 * launcher. Started from a command line, they look at the exported names of each file given and
 * answer through the message callback. The exit codes are 0 when the entry points are there, 1 for
 * wrong arguments, 3 when the file cannot be loaded and 4 when an entry point is missing. /s
 * silences regsvr32, while regocx32 speaks only of failures.
 */
#include "platform/process/RegistrationTool.h"

#include "support/PeImageBuilder.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

using namespace kestrova::platform;
using kestrova::testing::buildPeImage;
using kestrova::testing::ImageBits;
using kestrova::testing::TestMachine;

namespace {

using Messages = std::vector<std::string>;

std::string imageText(const std::vector<std::string>& exports, ImageBits bits = ImageBits::Bits64)
{
    // The PE image bytes are turned into text, which is what the test machine's file takes.
    const auto image = buildPeImage(exports, bits);
    return std::string(image.begin(), image.end());
}

class RegistrationToolTest : public ::testing::Test {
  protected:
    RegistrationToolTest()
    {
        // Each file stands for one answer. server.dll exports both server entry points,
        // installer.dll has DllInstall but no DllUnregisterServer, and kernel32.dll has neither.
        // The 32-bit Old Control.ocx has a space in its name, readme.dll is not an image and
        // folder.dll is a folder.
        m_test.file(R"(C:\windows\system32\regsvr32.exe)")
            .file(R"(C:\windows\system32\regocx32.exe)")
            .file(R"(C:\windows\system32\server.dll)",
                  imageText({"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"}))
            .file(R"(C:\windows\system32\installer.dll)", imageText({"DllInstall", "DllRegisterServer"}))
            .file(R"(C:\windows\system32\kernel32.dll)", imageText({"CreateFileA", "GetVersionExA"}))
            .file(R"(C:\windows\system32\Old Control.ocx)", imageText({"DllRegisterServer"}, ImageBits::Bits32))
            .file(R"(C:\windows\system32\readme.dll)", "This is not a program.\r\n")
            .folder(R"(C:\windows\system32\folder.dll)");
        auto machine = Machine::open(m_test.folder());
        // A machine that fails to open is recorded as a test failure.
        if (!machine.ok())
            ADD_FAILURE() << machine.error().describe();
        m_machine = std::move(machine).value();
        // Every message a tool would show is collected in m_shown, so the tests compare what the
        // user would see.
        registerRegistrationTools(*m_machine, {[this](std::string_view message) { m_shown.emplace_back(message); }});
    }

    // Starts a command line hidden, as the registration pass does; the tool's exit code.
    int run(std::string_view commandLine)
    {
        // Show style 0 is hidden, and only system32 is searched for bare names.
        const auto id = m_machine->launcher().start(commandLine, 0, m_machine->paths(), {R"(C:\windows\system32)"});
        if (!id.ok()) {
            ADD_FAILURE() << id.error().describe();
            return -1;
        }
        // The tools run in process and have ended by the time start returns, so the exit code is
        // there; -1 is returned when there is none.
        return m_machine->launcher().exitCode(id.value()).value_or(-1);
    }

    TestMachine m_test;
    std::unique_ptr<Machine> m_machine;
    Messages m_shown;
};

struct ToolCase {
    std::string arguments; // after the program
    int exitCode;
    std::string message; // what regsvr32 shows without /s; "" for nothing
};

} // namespace

TEST_F(RegistrationToolTest, Regsvr32AnswersForEveryKindOfFileAndIsQuietWithS)
{
    // The prefix of the load-failure messages for files in system32; each message repeats the path
    // as typed.
    const std::string loadFailed = R"(LoadLibrary("C:\windows\system32\)";
    // The path in each message is the one given, upper case included. /u, /i and /n /i:user choose
    // which entry points are called, and a dash works as well as a slash.
    const std::vector<ToolCase> cases = {
        {R"(C:\windows\system32\server.dll)", 0, R"(DllRegisterServer in C:\windows\system32\server.dll succeeded.)"},
        {R"("C:\windows\system32\Old Control.ocx")", 0,
         R"(DllRegisterServer in C:\windows\system32\Old Control.ocx succeeded.)"},
        {R"(C:\WINDOWS\SYSTEM32\SERVER.DLL)", 0, R"(DllRegisterServer in C:\WINDOWS\SYSTEM32\SERVER.DLL succeeded.)"},
        {R"(C:\windows\system32\kernel32.dll)", 4,
         "C:\\windows\\system32\\kernel32.dll was loaded, but the DllRegisterServer entry point was not found.\r\r"
         "This file can not be registered."},
        {R"(C:\windows\system32\readme.dll)", 3,
         loadFailed + R"(readme.dll") failed - C:\windows\system32\readme.dll is not a valid Win32 application.)"},
        {R"(C:\windows\system32\gone.dll)", 3,
         loadFailed + R"(gone.dll") failed - The specified module could not be found.)"},
        {R"(C:\windows\system32\folder.dll)", 3,
         loadFailed + R"(folder.dll") failed - The specified module could not be found.)"},
        {R"(Q:\nowhere\gone.dll)", 3,
         R"(LoadLibrary("Q:\nowhere\gone.dll") failed - The specified module could not be found.)"},
        {R"(/u C:\windows\system32\server.dll)", 0,
         R"(DllUnregisterServer in C:\windows\system32\server.dll succeeded.)"},
        {R"(/i C:\windows\system32\installer.dll)", 0,
         R"(DllRegisterServer and DllInstall in C:\windows\system32\installer.dll succeeded.)"},
        {R"(/n /i:user C:\windows\system32\installer.dll)", 0,
         R"(DllInstall in C:\windows\system32\installer.dll succeeded.)"},
        {R"(/i C:\windows\system32\server.dll)", 4,
         "C:\\windows\\system32\\server.dll was loaded, but the DllInstall entry point was not found.\r\r"
         "This file can not be registered."},
        {R"(-u C:\windows\system32\installer.dll)", 4,
         "C:\\windows\\system32\\installer.dll was loaded, but the DllUnregisterServer entry point was not "
         "found.\r\rThis file can not be unregistered."},
    };
    for (const ToolCase& test : cases) {
        SCOPED_TRACE(test.arguments);
        m_shown.clear();
        // Each case runs three times: plain, with /s before the file and with /S after it. So the
        // flag is read in any case and at any position, and it changes only what is shown.
        EXPECT_EQ(run(R"(C:\windows\system32\regsvr32.exe )" + test.arguments), test.exitCode);
        EXPECT_EQ(m_shown, Messages{test.message});

        m_shown.clear();
        EXPECT_EQ(run(R"(C:\windows\system32\regsvr32.exe /s )" + test.arguments), test.exitCode);
        EXPECT_EQ(run(R"(C:\windows\system32\regsvr32.exe )" + test.arguments + " /S"), test.exitCode);
        EXPECT_TRUE(m_shown.empty());
    }
}

TEST_F(RegistrationToolTest, Regocx32TellsOnlyFailures)
{
    // regocx32 says nothing on success and shows failures, and /s silences even those.
    EXPECT_EQ(run(R"(C:\windows\system32\regocx32.exe C:\windows\system32\server.dll)"), 0);
    EXPECT_TRUE(m_shown.empty());

    EXPECT_EQ(run(R"(C:\windows\system32\regocx32.exe C:\windows\system32\kernel32.dll)"), 4);
    EXPECT_EQ(m_shown, Messages{"C:\\windows\\system32\\kernel32.dll was loaded, but the DllRegisterServer entry "
                                "point was not found.\r\rThis file can not be registered."});

    m_shown.clear();
    EXPECT_EQ(run(R"(C:\windows\system32\regocx32.exe /s C:\windows\system32\readme.dll)"), 3);
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(RegistrationToolTest, WrongArgumentsShowTheUsageUnlessSilent)
{
    // No file, an unknown flag, and /n without /i each end with 1 and a usage text.
    EXPECT_EQ(run(R"(C:\windows\system32\regsvr32.exe)"), 1);
    EXPECT_EQ(run(R"(C:\windows\system32\regsvr32.exe /x C:\windows\system32\server.dll)"), 1);
    EXPECT_EQ(run(R"(C:\windows\system32\regsvr32.exe /n C:\windows\system32\installer.dll)"), 1);
    ASSERT_EQ(m_shown.size(), 3u);
    EXPECT_TRUE(m_shown[0].starts_with("No DLL name specified.\r\rUsage: regsvr32 [/u] [/s] [/n] [/i[:cmdline]] "
                                       "dllname\r"))
        << m_shown[0];
    EXPECT_TRUE(m_shown[1].starts_with("Unrecognized flag: /x\r\rUsage: regsvr32 ")) << m_shown[1];
    EXPECT_TRUE(m_shown[2].starts_with("Usage: regsvr32 ")) << m_shown[2];

    m_shown.clear();
    // /s still silences the usage when it comes after the bad flag.
    EXPECT_EQ(run(R"(C:\windows\system32\regsvr32.exe C:\windows\system32\server.dll /x /s)"), 1);
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(RegistrationToolTest, SeveralFilesAreEachAnsweredAndTheFirstFailureIsTheExitCode)
{
    // Three files give three messages; the exit code is the 3 of gone.dll, the first failure, not
    // the 4 of kernel32.dll after it.
    EXPECT_EQ(run(R"(C:\windows\system32\regsvr32.exe C:\windows\system32\server.dll C:\windows\system32\gone.dll )"
                  R"(C:\windows\system32\kernel32.dll)"),
              3);
    ASSERT_EQ(m_shown.size(), 3u);
    EXPECT_EQ(m_shown[0], R"(DllRegisterServer in C:\windows\system32\server.dll succeeded.)");
    EXPECT_TRUE(m_shown[2].starts_with(R"(C:\windows\system32\kernel32.dll was loaded)")) << m_shown[2];
}
