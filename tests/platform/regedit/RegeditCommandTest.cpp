/*
 * Drives runRegeditCommand, the command-line form of the registry editor, against a Machine opened
 * over a TestMachine folder. Output and error text go to string streams that the fixture clears
 * before each run. The tests check exit codes: 2 for wrong usage, 1 for a failed export or import,
 * 0 otherwise. They also check that each failure writes exactly one error line. Saved results are
 * checked by reloading the hive files from disk, while unsaved ones are checked in the machine's
 * in-memory registry.
 */
#include "platform/regedit/RegeditCommand.h"

#include "../registry/RegistryTestSupport.h"
#include "RegistryTree.h"
#include "platform/TextEncoding.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace kestrova::platform;
using kestrova::testing::TestMachine;
namespace support = kestrova::platform::testing;

namespace {

class RegeditCommandTest : public ::testing::Test {
  protected:
    // A machine that fails to open is reported through ADD_FAILURE with the error's description.
    RegeditCommandTest()
    {
        auto machine = Machine::open(m_test.folder());
        if (!machine.ok())
            ADD_FAILURE() << machine.error().describe();
        m_machine = std::move(machine).value();
    }

    int run(const std::vector<std::string>& arguments)
    {
        // Cleared so that each check sees only the output of the latest run.
        m_out.str("");
        m_err.str("");
        return runRegeditCommand(*m_machine, arguments, m_out, m_err);
    }

    // Writes the file only when bytes are given, so file("out.reg") only names a path for an
    // export to create.
    std::string file(std::string_view name, std::string_view bytes = {})
    {
        const auto path = m_folder.path() / name;
        if (!bytes.empty())
            support::writeFile(path, bytes);
        return path.string();
    }

    // Reads the hive files as they are on disk, so this shows only what the command has saved; a
    // failed load counts as the key being absent.
    bool savedKeyExists(std::string_view path)
    {
        const auto saved = m_test.loadRegistry();
        return saved && support::keyExists(*saved, HKEY_CURRENT_USER, path);
    }

    // Counts newline characters, so one error message is expected to be one line.
    static std::size_t lines(const std::ostringstream& stream)
    {
        const std::string text = stream.str();
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

    TestMachine m_test;
    std::unique_ptr<Machine> m_machine;
    support::TempFolder m_folder;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

constexpr std::string_view kGoodFile = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Imported]\n\"v\"=dword:1\n";

} // namespace

TEST_F(RegeditCommandTest, WrongUsageExitsWithTwo)
{
    // In order: no arguments, /E without a key, an unknown switch, two files, a switch after the
    // file, and /E combined with /S.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {}, {"/E", "out.reg"}, {"/X", "in.reg"}, {"a.reg", "b.reg"}, {"in.reg", "/S"}, {"/E", "/S", "f", "k"}}) {
        EXPECT_EQ(run(arguments), 2);
        EXPECT_EQ(lines(m_err), 1u) << m_err.str();
        EXPECT_TRUE(m_out.str().empty());
    }
}

TEST_F(RegeditCommandTest, ExportsInThe500Format)
{
    const std::string out = file("out.reg");
    // The switch is matched without regard to case; a successful export prints nothing.
    EXPECT_EQ(run({"/e", out, "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer"}), 0);
    EXPECT_TRUE(m_out.str().empty());
    EXPECT_TRUE(support::readFile(out).starts_with(support::utf16File(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer]\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\r\n")))
        << "UTF-16LE after a byte-order mark";

    // A missing key fails with exit code 1 and leaves no file behind.
    EXPECT_EQ(run({"/E", file("missing.reg"), "HKEY_CURRENT_USER\\Software\\Missing"}), 1);
    EXPECT_EQ(lines(m_err), 1u);
    EXPECT_TRUE(m_err.str().starts_with("kestrova: Cannot export ")) << m_err.str();
    EXPECT_FALSE(std::filesystem::exists(file("missing.reg")));
}

TEST_F(RegeditCommandTest, ImportsSavesAndSaysSo)
{
    const std::string in = file("in.reg", kGoodFile);
    EXPECT_EQ(run({in}), 0);
    EXPECT_EQ(m_out.str(),
              "The keys and values contained in " + in + " have been successfully added to the registry.\n");
    EXPECT_TRUE(savedKeyExists("Software\\Imported"));

    // With /S the success message is not printed; the [-...] line deletes the key the first import
    // created, and the deletion is saved too.
    EXPECT_EQ(run({"/S", file("again.reg", "REGEDIT4\n\n[-HKEY_CURRENT_USER\\Software\\Imported]\n")}), 0);
    EXPECT_TRUE(m_out.str().empty());
    EXPECT_FALSE(savedKeyExists("Software\\Imported"));
}

TEST_F(RegeditCommandTest, ABadFileFailsWithOneLine)
{
    const std::string bad = file("bad.reg", std::string(kGoodFile) + "\"w\"=\"open\n");
    EXPECT_EQ(run({"/S", bad}), 1);
    EXPECT_EQ(m_err.str(),
              "kestrova: Cannot import " + bad + ": " + bad + ":5: the quoted text has no closing quote\n");
    // Nothing from the good lines before the error stays in memory either.
    EXPECT_FALSE(m_machine->registry().hasChanges());
    EXPECT_FALSE(savedKeyExists("Software\\Imported"));
}

TEST_F(RegeditCommandTest, RefusesWhenTheRegistryMayNotBeWritten)
{
    // Creating a key leaves an unsaved change in the in-memory registry.
    RegHandle key = 0;
    ASSERT_EQ(m_machine->registry().createKey(HKEY_CURRENT_USER, "Software\\Pending", key), ERROR_SUCCESS);
    m_machine->registry().closeKey(key);
    // Another program rewrites the hive that holds an unsaved change.
    m_test.userReg("[Software\\\\ByAnotherProgram]\n");
    EXPECT_EQ(run({file("in.reg", kGoodFile)}), 1);
    EXPECT_EQ(lines(m_err), 1u);
    EXPECT_NE(m_err.str().find("another program changed"), std::string::npos) << m_err.str();
    EXPECT_TRUE(m_out.str().empty());
    EXPECT_FALSE(support::keyExists(m_machine->registry(), HKEY_CURRENT_USER, "Software\\Imported"));
    EXPECT_FALSE(savedKeyExists("Software\\Imported"));
}

// An 8-bit file is text in the machine's ANSI code page; a machine that names none this program
// knows is read in 1252, with a note.
TEST_F(RegeditCommandTest, ReadsEightBitFilesInTheMachinesCodePage)
{
    // The same two bytes of the file decode differently under 1251 and 1252. Code page 65001 and a
    // missing ACP value both fall back to 1252 and write one note to the error stream, while the
    // import still succeeds.
    const struct {
        const char* acp; // nullptr: no ACP value
        std::u16string expected;
        std::string note;
    } cases[] = {
        {"1251", u"\u0410\u00b6", ""},
        {"1252", u"\u00c0\u00b6", ""},
        {"65001", u"\u00c0\u00b6", "kestrova: The machine names code page \"65001\", which is not known; 8-bit "
                                   "registry files are read and written in code page 1252.\n"},
        {nullptr, u"\u00c0\u00b6", "kestrova: The machine names no code page; 8-bit registry files are read and "
                                   "written in code page 1252.\n"},
    };
    // A REGEDIT4 file whose value contains two raw 8-bit bytes, with CRLF line ends.
    const std::string in = file("in.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Coded]\r\n\"v\"=\"\xC0\xB6\"\r\n");
    for (const auto& c : cases) {
        // The cases run one after another on the same machine, so each case sets or deletes ACP
        // itself and no earlier value carries over.
        Registry& registry = m_machine->registry();
        RegHandle key = 0;
        ASSERT_EQ(registry.createKey(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Nls\\Codepage", key),
                  ERROR_SUCCESS);
        if (c.acp) {
            // ACP is stored as REG_SZ data with its NUL terminator.
            const std::u16string text = toUtf16(c.acp) + u'\0';
            ASSERT_EQ(registry.setValue(key, "ACP", REG_SZ, bytesFromUtf16(text)), ERROR_SUCCESS);
        } else {
            registry.deleteValue(key, "ACP");
        }
        registry.closeKey(key);

        EXPECT_EQ(run({"/S", in}), 0) << m_err.str();
        const char* label = c.acp ? c.acp : "no ACP";
        EXPECT_EQ(m_err.str(), c.note) << label;
        ASSERT_EQ(registry.openKey(HKEY_CURRENT_USER, "Software\\Coded", KEY_READ, key), ERROR_SUCCESS);
        RegValueData value;
        EXPECT_EQ(registry.queryValue(key, "v", value), ERROR_SUCCESS);
        registry.closeKey(key);
        // The stored REG_SZ is UTF-16 with its terminator, whichever code page decoded it.
        EXPECT_EQ(value, (RegValueData{REG_SZ, bytesFromUtf16(c.expected + u'\0')})) << label;
    }
}
