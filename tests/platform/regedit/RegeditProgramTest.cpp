/*
 * Checks the graphical form of the registry editor after registerRegedit installs it on a Machine.
 * The editor receives three callbacks: one asks a question, one shows a message and one reports
 * the Windows version. Each test starts a command line through the machine's launcher and reads
 * back the exit code. Every question and message is recorded in m_shown, and that record carries
 * over between runs in the same test. A question is recorded with "? " in front and is answered
 * with m_answer.
 */
#include "platform/regedit/RegeditProgram.h"

#include "../registry/RegistryTestSupport.h"
#include "RegistryTree.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

using namespace kestrova::platform;
using kestrova::testing::TestMachine;
namespace support = kestrova::platform::testing;

namespace {

constexpr std::string_view kGoodFile = "Windows Registry Editor Version 5.00\r\n\r\n"
                                       "[HKEY_CURRENT_USER\\Software\\Imported]\r\n"
                                       "\"v\"=\"x\"\r\n";

class RegeditProgramTest : public ::testing::Test {
  protected:
    RegeditProgramTest()
    {
        // Puts a file at the editor's path before the machine is opened, so that command lines
        // naming it have a program to start.
        m_test.file(R"(C:\windows\regedit.exe)");
        auto machine = Machine::open(m_test.folder());
        if (!machine.ok())
            ADD_FAILURE() << machine.error().describe();
        m_machine = std::move(machine).value();
        // The version callback reads m_osVersion on every call, so a test can change it between
        // runs.
        registerRegedit(*m_machine, {[this](std::string_view question) {
                                         m_shown.push_back("? " + std::string(question));
                                         return m_answer;
                                     },
                                     [this](std::string_view message) { m_shown.push_back(std::string(message)); },
                                     [this] { return m_osVersion; }});
    }

    // Starts a command line the way the rest of the program does; the editor's exit code.
    int run(std::string_view commandLine)
    {
        // A launch that fails, or that leaves no exit code, yields -1.
        const auto id = m_machine->launcher().start(commandLine, 1, m_machine->paths(), {R"(C:\windows)"});
        if (!id.ok()) {
            ADD_FAILURE() << id.error().describe();
            return -1;
        }
        return m_machine->launcher().exitCode(id.value()).value_or(-1);
    }

    // What the hive files on disk hold now.
    bool savedKeyExists(std::string_view path)
    {
        const auto saved = m_test.loadRegistry();
        return saved && support::keyExists(*saved, HKEY_CURRENT_USER, path);
    }

    TestMachine m_test;
    std::unique_ptr<Machine> m_machine;
    std::vector<std::string> m_shown;
    // By default the import question is answered yes and the version is 6.1, which exports in the
    // 5.00 format.
    bool m_answer = true;
    std::string m_osVersion = "6.1";
};

} // namespace

TEST_F(RegeditProgramTest, ExportsInTheFormatOfTheWindowsVersion)
{
    const std::string command = R"(C:\windows\regedit.exe /E C:\windows\Add.reg )"
                                R"("HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion")";
    const std::string entries = "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion]\r\n"
                                "\"CSDVersion\"=\"Service Pack 1\"\r\n";
    // Before 5.0 REGEDIT4 in 8-bit text; from 5.0 on the 5.00 format in UTF-16LE.
    const struct {
        const char* osVersion;
        std::string start;
    } cases[] = {
        {"4.0", "REGEDIT4\r\n\r\n" + entries},
        {"5.00", support::utf16File("Windows Registry Editor Version 5.00\r\n\r\n" + entries)},
        {"5.10", support::utf16File("Windows Registry Editor Version 5.00\r\n\r\n" + entries)},
        {"6.1", support::utf16File("Windows Registry Editor Version 5.00\r\n\r\n" + entries)},
        {"10.0", support::utf16File("Windows Registry Editor Version 5.00\r\n\r\n" + entries)},
    };
    // Every case writes to the same Add.reg, so each run overwrites the one before; a successful
    // export shows nothing.
    for (const auto& c : cases) {
        m_osVersion = c.osVersion;
        ASSERT_EQ(run(command), 0) << c.osVersion;
        const std::string written = support::readFile(m_test.hostPath(R"(C:\windows\Add.reg)"));
        EXPECT_TRUE(written.starts_with(c.start)) << c.osVersion << ": " << written;
    }
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(RegeditProgramTest, AFailedExportSaysSoAndWritesNothing)
{
    // The short name regedit and a lowercase /e also start the editor.
    EXPECT_EQ(run(R"(regedit /e C:\windows\Add.reg HKEY_CURRENT_USER\Software\Missing)"), 1);
    EXPECT_FALSE(std::filesystem::exists(m_test.hostPath(R"(C:\windows\Add.reg)")));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_TRUE(m_shown[0].starts_with("Cannot export HKEY_CURRENT_USER\\Software\\Missing: ")) << m_shown[0];
}

TEST_F(RegeditProgramTest, ImportsAfterAskingAndSaves)
{
    m_test.file(R"(C:\windows\Kvundo.reg)", kGoodFile);
    // The mixed-case program name also starts the editor. The question comes before the import and
    // the success message after it.
    EXPECT_EQ(run(R"(C:\windows\RegEdit.exe C:\windows\Kvundo.reg)"), 0);
    EXPECT_EQ(m_shown, (std::vector<std::string>{
                           "? Are you sure you want to add the information in C:\\windows\\Kvundo.reg to the registry?",
                           "The keys and values contained in C:\\windows\\Kvundo.reg have been successfully added to "
                           "the registry.",
                       }));
    EXPECT_TRUE(savedKeyExists("Software\\Imported"));
}

TEST_F(RegeditProgramTest, NoImportsNothing)
{
    m_test.file(R"(C:\windows\Kvundo.reg)", kGoodFile);
    // Answering no still exits with 0; only the question is shown, and nothing reaches memory or
    // disk.
    m_answer = false;
    EXPECT_EQ(run(R"(C:\windows\regedit.exe C:\windows\Kvundo.reg)"), 0);
    EXPECT_EQ(m_shown.size(), 1u);
    EXPECT_FALSE(support::keyExists(m_machine->registry(), HKEY_CURRENT_USER, "Software\\Imported"));
    EXPECT_FALSE(savedKeyExists("Software\\Imported"));
}

TEST_F(RegeditProgramTest, ABadFileIsReportedUnlessSilent)
{
    m_test.file(R"(C:\windows\bad.reg)", std::string(kGoodFile) + "\"w\"=hex:zz\r\n");
    EXPECT_EQ(run(R"(C:\windows\regedit.exe /S C:\windows\bad.reg)"), 1);
    EXPECT_TRUE(m_shown.empty());

    EXPECT_EQ(run(R"(C:\windows\regedit.exe C:\windows\bad.reg)"), 1);
    // Without /S the question comes first, so the error is m_shown[1]. The third run adds its own
    // question and error at indexes 2 and 3.
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_TRUE(m_shown[1].starts_with("Cannot import C:\\windows\\bad.reg: C:\\windows\\bad.reg:5: ")) << m_shown[1];
    EXPECT_FALSE(support::keyExists(m_machine->registry(), HKEY_CURRENT_USER, "Software\\Imported"));
    EXPECT_FALSE(savedKeyExists("Software\\Imported"));

    EXPECT_EQ(run(R"(C:\windows\regedit.exe Q:\on\no\drive.reg)"), 1);
    ASSERT_EQ(m_shown.size(), 4u);
    EXPECT_TRUE(m_shown[3].starts_with("Cannot import Q:\\on\\no\\drive.reg: ")) << m_shown[3];
}

TEST_F(RegeditProgramTest, SilentImportShowsNothing)
{
    m_test.file(R"(C:\windows\good.reg)", kGoodFile);
    EXPECT_EQ(run(R"(C:\windows\regedit.exe /s C:\windows\good.reg)"), 0);
    EXPECT_TRUE(m_shown.empty());
    EXPECT_TRUE(savedKeyExists("Software\\Imported"));
}

TEST_F(RegeditProgramTest, WrongArgumentsAreReported)
{
    // Unlike the command form, which exits with 2, each wrong usage here exits with 1 and shows a
    // single message.
    EXPECT_EQ(run(R"(C:\windows\regedit.exe /A C:\windows\good.reg)"), 1);
    EXPECT_EQ(run(R"(C:\windows\regedit.exe)"), 1);
    EXPECT_EQ(run(R"(C:\windows\regedit.exe /E C:\windows\Add.reg)"), 1);
    EXPECT_EQ(m_shown.size(), 3u);
    EXPECT_EQ(m_shown[0], "Invalid or unrecognized switch [/A]");
}
