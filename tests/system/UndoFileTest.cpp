#include "system/UndoFile.h"

#include "platform/TextEncoding.h"
#include "platform/regedit/RegEscapes.h"
#include "platform/regedit/RegImport.h"
#include "platform/regedit/RegKeyExport.h"
#include "platform/regedit/RegeditProgram.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestMachine.h"
#include "system/SystemServices.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/resource.h>

using namespace kestrova;
using kestrova::testing::ScriptedUserInterface;
using kestrova::testing::TestMachine;
using system::UndoFile;
using system::UndoValue;

namespace {

constexpr std::string_view Regedit4Header = "REGEDIT4\r\n\r\n";
constexpr std::string_view Version5Header = "Windows Registry Editor Version 5.00\r\n\r\n";

// A subtree with every kind of value, names that need escaping, and a blank in its name (the
// editor's command line must quote it).
constexpr std::string_view VictimKeys = R"reg(
[Software\\Victim Key] 1797108728
@="default text"
"Plain"="C:\\Program Files\\App\\x.exe"
"Quoted"="say \"hi\" \\ back"
"Empty"=""
"Expand"=str(2):"%SystemRoot%\\system32\\kv.dll"
"Multi"=str(7):"one\0two\0three\0"
"Binary"=hex:01,02,03,ff
"Dword"=dword:12345678
"ShortDword"=hex(4):01,02
"Qword"=hex(b):08,07,06,05,04,03,02,01
"Resource"=hex(8):00,01,02,03
"None"=hex(0):
"Unterminated"=hex(1):41,00,42,00
"Embedded"="A\0B"
"Line\nBreak"="two\nlines"
"Grüße €"="Ünïcödé € 日本"

[Software\\Victim Key\\Sub\\Deeper] 1797108728
"Deep"=dword:00000001

[Software\\Victim Key\\Sub2] 1797108728

[Software\\Victim Key\\Ключ] 1797108728
"x"="y"

[Software\\Lists] 1797108728
"C:\\windows\\system32\\gone.dll"=dword:00000003
"C:\\A\\B.DLL"=hex:01,00,00,00
"Font \"Quoted\" (TrueType)"="gone.ttf"
"Keep"="stays"
)reg";

constexpr std::string_view VictimPath = R"(HKEY_LOCAL_MACHINE\Software\Victim Key)";
constexpr std::string_view ListsPath = R"(HKEY_LOCAL_MACHINE\Software\Lists)";

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& file, std::string_view text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

class UndoFileTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        machine.file(R"(C:\windows\regedit.exe)").systemReg(VictimKeys);
        auto machineOpened = platform::Machine::open(machine.folder());
        ASSERT_TRUE(machineOpened.ok()) << machineOpened.error().describe();
        opened = std::move(machineOpened).value();
        services.emplace(opened->registry(), opened->paths(), opened->launcher(), ui, clock);
        services->folders.LoadSystemDir();
        services->version.OsVersion = "6.10";
        platform::registerRegedit(*opened, {[](std::string_view) { return true; },
                                            [this](std::string_view message) { editorMessages.emplace_back(message); },
                                            [this] { return services->version.OsVersion; }});
        undo.emplace(*services, *opened, ui, FileIsOpen);
    }

    // The machine's editor replaced by one that writes the given text as its export.
    void editorExports(std::string text)
    {
        opened->launcher().registerProgram("regedit.exe", [this, text](const std::vector<std::string>& arguments, int) {
            writeFile(*opened->paths().toHostPath(arguments.at(1)), text);
            return 0;
        });
    }

    std::filesystem::path undoHost() const { return machine.hostPath(R"(C:\windows\system32\KvUndo.reg)"); }
    std::filesystem::path exportHost() const { return machine.hostPath(R"(C:\windows\Add.reg)"); }
    std::string undoText() const { return readFile(undoHost()); }

    // The subtree as the editor exports it in the exact format: equal texts mean equal keys,
    // values, types and bytes.
    std::string subtree(std::string_view path)
    {
        auto text = platform::exportKeyText(opened->registry(), path, platform::RegFileFormat::Version5);
        return text ? text.value() : "(missing) " + text.error().message;
    }

    // The export of a key without its header lines, as it should appear in the undo file.
    std::string entriesOf(std::string_view path, platform::RegFileFormat format)
    {
        auto text = platform::exportKeyText(opened->registry(), path, format);
        EXPECT_TRUE(text.ok());
        return text ? text.value().substr(text.value().find("\r\n\r\n") + 4) : "";
    }

    TestMachine machine;
    ScriptedUserInterface ui;
    system::SystemClock clock;
    std::unique_ptr<platform::Machine> opened;
    std::optional<system::SystemServices> services;
    std::optional<UndoFile> undo;
    bool FileIsOpen = false;
    std::vector<std::string> editorMessages;
};

struct HeaderCase {
    const char* osVersion;
    std::string_view header;
};

class UndoFileHeaderTest : public UndoFileTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(UndoFileHeaderTest, StartsWithTheHeaderOfTheWindowsVersionAndAnEmptyLine)
{
    services->version.OsVersion = GetParam().osVersion;
    writeFile(undoHost(), "an earlier run's file");
    ASSERT_TRUE(undo->StartUndoFile().ok());
    EXPECT_EQ(undoText(), GetParam().header);
    EXPECT_TRUE(FileIsOpen);
}

INSTANTIATE_TEST_SUITE_P(Versions, UndoFileHeaderTest,
                         ::testing::Values(HeaderCase{"5.00", Version5Header}, HeaderCase{"5.10", Version5Header},
                                           HeaderCase{"4.00", Regedit4Header}, HeaderCase{"6.10", Regedit4Header},
                                           HeaderCase{"10.00", Regedit4Header}));

TEST_F(UndoFileTest, FirstEntryOfARunFollowsTheHeaderAndReplacesTheEarlierFile)
{
    writeFile(undoHost(), "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Earlier]\r\n\r\n");
    const std::string victim = entriesOf(VictimPath, platform::RegFileFormat::Regedit4);

    ASSERT_TRUE(undo->ExportKey(VictimPath).ok());
    EXPECT_EQ(undoText(), std::string(Regedit4Header) + victim);
    EXPECT_TRUE(FileIsOpen);

    ASSERT_TRUE(undo->recordValue(ListsPath, "Keep").ok());
    EXPECT_EQ(undoText(), std::string(Regedit4Header) + victim +
                              "[HKEY_LOCAL_MACHINE\\Software\\Lists]\r\n\"Keep\"=\"stays\"\r\n\r\n");
    EXPECT_FALSE(std::filesystem::exists(exportHost())) << "the export file lives only while a key is exported";
    EXPECT_TRUE(editorMessages.empty());
}

// The undo file and the editor's export follow the machine's version also when no one has read
// it yet.
TEST(UndoFileVersion, TheVersionIsReadBeforeTheEditorExports)
{
    TestMachine machine;
    machine.file(R"(C:\windows\regedit.exe)").systemReg(VictimKeys).systemReg(R"(
[Software\\Microsoft\\Windows NT\\CurrentVersion] 1797108728
"CurrentMajorVersionNumber"=dword:00000005
"CurrentMinorVersionNumber"=dword:00000001
)");
    auto opened = platform::Machine::open(machine.folder());
    ASSERT_TRUE(opened.ok()) << opened.error().describe();
    ScriptedUserInterface ui;
    system::SystemClock clock;
    system::SystemServices services((*opened)->registry(), (*opened)->paths(), (*opened)->launcher(), ui, clock);
    services.folders.LoadSystemDir();
    platform::registerRegedit(**opened, {[](std::string_view) { return true; }, [](std::string_view) {},
                                         [&services] { return services.version.OsVersion; }});
    bool FileIsOpen = false;
    UndoFile undo(services, **opened, ui, FileIsOpen);

    ASSERT_TRUE(undo.ExportKey(VictimPath).ok());
    EXPECT_TRUE(readFile(machine.hostPath(R"(C:\windows\system32\KvUndo.reg)")).starts_with(Version5Header));
}

TEST_F(UndoFileTest, ExportWithOnlyItsHeaderAppendsNothingAndLeavesTheFileUnstarted)
{
    writeFile(undoHost(), "earlier");
    editorExports("REGEDIT4\r\n\r\n");
    EXPECT_FALSE(undo->ExportKey(VictimPath).ok());
    EXPECT_EQ(undoText(), "earlier");
    EXPECT_FALSE(FileIsOpen);
    EXPECT_FALSE(std::filesystem::exists(exportHost()));
}

TEST_F(UndoFileTest, ExportInTheOtherFormatIsRefused)
{
    // Hex string data is 8-bit text in one format and UTF-16 in the other: copied across, it
    // would restore other bytes than were removed.
    ASSERT_TRUE(undo->StartUndoFile().ok());
    editorExports("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Victim Key]\r\n"
                  "\"Expand\"=hex(2):25,00,00,00\r\n\r\n");
    EXPECT_FALSE(undo->ExportKey(VictimPath).ok());
    EXPECT_EQ(undoText(), Regedit4Header);
}

TEST_F(UndoFileTest, AFailedExportDoesNotTakeAnExportFileLeftBehind)
{
    const std::string stale = std::string(Regedit4Header) + entriesOf(VictimPath, platform::RegFileFormat::Regedit4);
    writeFile(exportHost(), stale);
    EXPECT_FALSE(undo->ExportKey(R"(HKEY_LOCAL_MACHINE\Software\Missing)").ok());
    EXPECT_FALSE(std::filesystem::exists(undoHost()));
    EXPECT_FALSE(FileIsOpen);
}

TEST_F(UndoFileTest, RecordingAMissingValueFailsAndWritesNothing)
{
    EXPECT_FALSE(undo->recordValue(ListsPath, "Nothing").ok());
    EXPECT_FALSE(undo->recordValue(R"(HKEY_LOCAL_MACHINE\Software\Missing)", "Keep").ok());
    EXPECT_FALSE(undo->writeBlock(R"(Software\NoRoot)", {}).ok());
    EXPECT_FALSE(std::filesystem::exists(undoHost()));
}

TEST_F(UndoFileTest, AWriteThatFailsHalfWayLeavesTheFileAsItWas)
{
    ASSERT_TRUE(undo->recordValue(ListsPath, "Keep").ok());
    const std::string before = undoText();
    const std::vector<UndoValue> large = {{"Large", {platform::REG_BINARY, std::vector<std::uint8_t>(8192, 0xAB)}}};

    // The file may grow by a few bytes only: the write stops part of the way.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = before.size() + 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const platform::Status written = undo->writeBlock(ListsPath, large);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written.ok());
    EXPECT_EQ(undoText(), before);
}

TEST(UndoFileEscapes, EscapeEveryBackslashThenEveryQuoteAndReadBackUnchanged)
{
    const struct {
        std::string_view text;
        std::string_view escaped;
    } cases[] = {
        {"", ""},
        {" ", " "},
        {"a", "a"},
        {"C\\", "C\\\\"},
        {"C:\\Program Files\\App\\", "C:\\\\Program Files\\\\App\\\\"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"\\\"", "\\\\\\\""},
        {"C:\\A\\B.DLL", "C:\\\\A\\\\B.DLL"},
        {"C:\\WINNT\\SYSTEM32\\ODBC32.DLL", "C:\\\\WINNT\\\\SYSTEM32\\\\ODBC32.DLL"},
        {"two\r\nlines", "two\\r\\nlines"},
        {"Grüße €", "Grüße €"},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(system::EscapeRegData(text), escaped) << text;
        EXPECT_EQ(system::EscapeRegName(text), escaped) << text;
        const auto readBack = platform::readQuotedText(platform::toUtf16("\"" + system::EscapeRegData(text) + "\""), 0);
        ASSERT_TRUE(readBack.ok()) << text;
        EXPECT_EQ(platform::toUtf8(readBack->text), text);
    }
}

class UndoFileRoundTripTest : public UndoFileTest, public ::testing::WithParamInterface<const char*> {};

// What a cleaning run does, entry before removal: a key with its subtree, and single values of
// a list; importing the undo file gives back exactly what was there.
TEST_P(UndoFileRoundTripTest, ImportingTheUndoFileRestoresEveryRemovedKeyAndValue)
{
    services->version.OsVersion = GetParam();
    const std::string victimBefore = subtree(VictimPath);
    const std::string listsBefore = subtree(ListsPath);

    ASSERT_TRUE(undo->ExportKey(VictimPath).ok());
    services->registry.DeleteRegKey(R"(Software\Victim Key)", system::LocalMachine);
    for (const char* name : {R"(C:\windows\system32\gone.dll)", R"(C:\A\B.DLL)", R"(Font "Quoted" (TrueType))"}) {
        ASSERT_TRUE(undo->recordValue(ListsPath, name).ok()) << name;
        services->registry.DeleteRegValue(R"(Software\Lists)", name, system::LocalMachine);
    }
    ASSERT_NE(subtree(VictimPath), victimBefore);
    ASSERT_NE(subtree(ListsPath), listsBefore);

    const auto imported = platform::importRegFile(opened->registry(), undoHost());
    ASSERT_TRUE(imported.ok()) << imported.error().describe() << "\n" << undoText();
    EXPECT_EQ(subtree(VictimPath), victimBefore);
    EXPECT_EQ(subtree(ListsPath), listsBefore);
}

INSTANTIATE_TEST_SUITE_P(Formats, UndoFileRoundTripTest, ::testing::Values("5.10", "6.10"));

} // namespace
