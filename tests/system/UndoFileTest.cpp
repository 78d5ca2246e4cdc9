#include "system/UndoFile.h"

#include "platform/TextEncoding.h"
#include "platform/regedit/RegEscapes.h"
#include "platform/regedit/RegImport.h"
#include "platform/regedit/RegKeyExport.h"
#include "platform/regedit/RegeditProgram.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestMachine.h"
#include "system/SystemServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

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
constexpr std::string_view KeepEntry = "[HKEY_LOCAL_MACHINE\\Software\\Lists]\r\n\"Keep\"=\"stays\"\r\n\r\n";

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

// UTF-8 text as a UTF-16LE file: its byte-order mark, then the units.
std::string utf16File(std::string_view text)
{
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : platform::toUtf16(text)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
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
        services->version.osVersion = "6.10";
        platform::registerRegedit(*opened, {[](std::string_view) { return true; },
                                            [this](std::string_view message) { editorMessages.emplace_back(message); },
                                            [this] { return services->version.osVersion; }});
        undo.emplace(*services, *opened, ui, undoFileStarted);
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
    // The file's text once the entries taken so far are flushed.
    std::string undoText()
    {
        if (platform::Status flushed = undo->flush(); !flushed)
            return "(the undo file could not be flushed) " + flushed.error().describe();
        return readFile(undoHost());
    }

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
    bool undoFileStarted = false;
    std::vector<std::string> editorMessages;
};

struct HeaderCase {
    const char* osVersion;
    std::string header;
};

class UndoFileHeaderTest : public UndoFileTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(UndoFileHeaderTest, StartsWithTheHeaderOfTheWindowsVersionAndAnEmptyLine)
{
    services->version.osVersion = GetParam().osVersion;
    writeFile(undoHost(), "an earlier run's file");
    ASSERT_TRUE(undo->StartUndoFile().ok());
    EXPECT_EQ(undoText(), GetParam().header);
    EXPECT_TRUE(undoFileStarted);
}

// From version 5.0 on the file is UTF-16LE after a byte-order mark; before, 8-bit text.
INSTANTIATE_TEST_SUITE_P(Versions, UndoFileHeaderTest,
                         ::testing::Values(HeaderCase{"5.00", utf16File(Version5Header)},
                                           HeaderCase{"5.10", utf16File(Version5Header)},
                                           HeaderCase{"4.00", std::string(Regedit4Header)},
                                           HeaderCase{"6.10", utf16File(Version5Header)},
                                           HeaderCase{"10.00", utf16File(Version5Header)}));

TEST_F(UndoFileTest, FirstEntryOfARunFollowsTheHeaderAndReplacesTheEarlierFile)
{
    writeFile(undoHost(), "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Earlier]\r\n\r\n");
    const std::string victim = entriesOf(VictimPath, platform::RegFileFormat::Version5);

    ASSERT_TRUE(undo->ExportKey(VictimPath).ok());
    EXPECT_EQ(undoText(), utf16File(std::string(Version5Header) + victim));
    EXPECT_TRUE(undoFileStarted);

    // Appended entries are UTF-16 too, without a byte-order mark of their own.
    ASSERT_TRUE(undo->recordValue(ListsPath, "Keep").ok());
    EXPECT_EQ(undoText(), utf16File(std::string(Version5Header) + victim +
                                    "[HKEY_LOCAL_MACHINE\\Software\\Lists]\r\n\"Keep\"=\"stays\"\r\n\r\n"));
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
"CurrentMajorVersionNumber"=dword:00000004
"CurrentMinorVersionNumber"=dword:00000000
)");
    auto opened = platform::Machine::open(machine.folder());
    ASSERT_TRUE(opened.ok()) << opened.error().describe();
    ScriptedUserInterface ui;
    system::SystemClock clock;
    system::SystemServices services((*opened)->registry(), (*opened)->paths(), (*opened)->launcher(), ui, clock);
    services.folders.LoadSystemDir();
    platform::registerRegedit(**opened, {[](std::string_view) { return true; }, [](std::string_view) {},
                                         [&services] { return services.version.osVersion; }});
    bool undoFileStarted = false;
    UndoFile undo(services, **opened, ui, undoFileStarted);

    ASSERT_TRUE(undo.ExportKey(VictimPath).ok());
    EXPECT_TRUE(readFile(machine.hostPath(R"(C:\windows\system32\KvUndo.reg)")).starts_with(Regedit4Header));
}

TEST_F(UndoFileTest, ExportWithOnlyItsHeaderAppendsNothingAndLeavesTheFileUnstarted)
{
    writeFile(undoHost(), "earlier");
    editorExports(utf16File(Version5Header));
    EXPECT_FALSE(undo->ExportKey(VictimPath).ok());
    EXPECT_EQ(undoText(), "earlier");
    EXPECT_FALSE(undoFileStarted);
    EXPECT_FALSE(std::filesystem::exists(exportHost()));
}

TEST_F(UndoFileTest, ExportInAnotherFormatOrCodingIsRefused)
{
    // Hex string data is 8-bit text in an 8-bit file and UTF-16 in a UTF-16 one: copied across,
    // it would restore other bytes than were removed.
    ASSERT_TRUE(undo->StartUndoFile().ok());
    const std::string entry = "[HKEY_LOCAL_MACHINE\\Software\\Victim Key]\r\n\"Expand\"=hex(2):25,00,00,00\r\n\r\n";
    for (const std::string& exported : {std::string(Version5Header) + entry, std::string(Regedit4Header) + entry,
                                        utf16File(std::string(Regedit4Header) + entry)}) {
        editorExports(exported);
        EXPECT_FALSE(undo->ExportKey(VictimPath).ok()) << exported;
        EXPECT_EQ(undoText(), utf16File(Version5Header));
    }
}

// The startup tools add to the undo file that is there; one written by an older version of this
// program is REGEDIT4 in UTF-8, and what is added to it is written the same way, so that the
// whole file still reads as it was written.
TEST_F(UndoFileTest, AddsToAnOldUtf8UndoFileInItsOwnCoding)
{
    const std::string old = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Gr\xC3\xBC\xC3\x9F" "e]\r\n"
                            "\"\xE2\x82\xAC\"=hex(2):25,41,25,c3,9f,00\r\n\r\n";
    writeFile(undoHost(), old);
    undoFileStarted = true;
    const std::vector<UndoValue> values = {
        {"Caf\xC3\xA9", {platform::REG_EXPAND_SZ, platform::bytesFromUtf16(std::u16string_view(u"\u00e9\u65e5\0", 3))}}};
    ASSERT_TRUE(undo->writeBlock(ListsPath, values).ok());
    EXPECT_EQ(undoText(), old + "[HKEY_LOCAL_MACHINE\\Software\\Lists]\r\n"
                                "\"Caf\xC3\xA9\"=hex(2):c3,a9,e6,97,a5,00\r\n\r\n");

    const auto imported = platform::importRegFile(opened->registry(), undoHost());
    ASSERT_TRUE(imported.ok()) << imported.error().describe();
    const std::string oldKey = subtree("HKEY_LOCAL_MACHINE\\Software\\Gr\xC3\xBC\xC3\x9F"
                                       "e");
    EXPECT_NE(oldKey.find("\"\xE2\x82\xAC\"=hex(2):25,00,41,00,25,00,df,00,00,00"), std::string::npos) << oldKey;
    EXPECT_NE(subtree(ListsPath).find("\"Caf\xC3\xA9\"=hex(2):e9,00,e5,65,00,00"), std::string::npos) << subtree(ListsPath);
}

TEST_F(UndoFileTest, AFailedExportDoesNotTakeAnExportFileLeftBehind)
{
    const std::string stale = std::string(Regedit4Header) + entriesOf(VictimPath, platform::RegFileFormat::Regedit4);
    writeFile(exportHost(), stale);
    EXPECT_FALSE(undo->ExportKey(R"(HKEY_LOCAL_MACHINE\Software\Missing)").ok());
    EXPECT_FALSE(std::filesystem::exists(undoHost()));
    EXPECT_FALSE(undoFileStarted);
}

TEST_F(UndoFileTest, RecordingAMissingValueFailsAndWritesNothing)
{
    EXPECT_FALSE(undo->recordValue(ListsPath, "Nothing").ok());
    EXPECT_FALSE(undo->recordValue(R"(HKEY_LOCAL_MACHINE\Software\Missing)", "Keep").ok());
    EXPECT_FALSE(undo->writeBlock(R"(Software\NoRoot)", {}).ok());
    EXPECT_FALSE(std::filesystem::exists(undoHost()));
}

// A write that fails part of the way leaves the file as it was before it, and the next entry
// follows the whole ones. Entries are gathered before they are written: a write that takes
// entries gathered before the one that failed loses them, and says so.
TEST_F(UndoFileTest, AWriteThatFailsHalfWayLeavesTheFileAsItWas)
{
    ASSERT_TRUE(undo->recordValue(ListsPath, "Keep").ok());
    const std::string before = undoText();
    // Larger than what is gathered before a write, so that its own append writes it.
    const std::vector<UndoValue> large = {{"Large", {platform::REG_BINARY, std::vector<std::uint8_t>(200000, 0xAB)}}};
    const struct {
        std::string_view what;
        bool smallEntryFirst;
        bool largeEntry; // else the flush writes the small entry
        bool lost;
    } cases[] = {
        {"a large entry alone", false, true, false},
        {"a large entry after a small one", true, true, true},
        {"a small entry at the flush", true, false, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        undo.emplace(*services, *opened, ui, undoFileStarted);
        platform::Status written;
        {
            // The file may grow by a few bytes only: the write stops part of the way.
            const kestrova::testing::ScopedFileSizeLimit limit(before.size() + 10);
            if (each.smallEntryFirst) {
                ASSERT_TRUE(undo->recordValue(ListsPath, "Keep").ok());
            }
            written = each.largeEntry ? undo->writeBlock(ListsPath, large) : undo->flush();
        }
        EXPECT_FALSE(written.ok());
        EXPECT_EQ(undo->lostEntries(), each.lost);
        EXPECT_TRUE(readFile(undoHost()) == before) << "the file changed";
    }
    ASSERT_TRUE(undo->recordValue(ListsPath, "Keep").ok()) << "the next entry follows the whole ones";
    EXPECT_EQ(undoText(), utf16File(std::string(Version5Header).append(KeepEntry).append(KeepEntry)));
}

// Entries go into the file that was open from the first of them to the flush. A file that takes
// the undo file's name in between would leave them out of reach: the flush says so. After a
// flush the next entry goes into the file that bears the name then (the startup tools add to
// the file a cleaning run has started afresh).
TEST_F(UndoFileTest, EntriesGoIntoTheFileThatBearsTheNameAtTheirFlush)
{
    ASSERT_TRUE(undo->recordValue(ListsPath, "Keep").ok());
    ASSERT_TRUE(undo->flush().ok());
    const std::string first = undoText();
    ASSERT_EQ(first, utf16File(std::string(Version5Header).append(KeepEntry)));
    const std::filesystem::path replacement = undoHost().string() + ".new";

    writeFile(replacement, first);
    std::filesystem::rename(replacement, undoHost());
    ASSERT_TRUE(undo->recordValue(ListsPath, "Keep").ok());
    writeFile(replacement, first);
    std::filesystem::rename(replacement, undoHost());
    const platform::Status flushed = undo->flush();
    ASSERT_FALSE(flushed.ok());
    EXPECT_NE(flushed.error().message.find("removed or replaced"), std::string::npos) << flushed.error().message;

    ASSERT_TRUE(undo->recordValue(ListsPath, "Keep").ok());
    EXPECT_TRUE(undo->flush().ok());
    EXPECT_EQ(undoText(), utf16File(std::string(Version5Header).append(KeepEntry).append(KeepEntry)));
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

// An undo file with non-ASCII names and data, as the program writes it, and what Wine's regedit
// stores from the same bytes: recorded once by importing the file into a fresh prefix with
// `wine regedit /S` and keeping the sections of its system.reg that hold the file's keys. Our
// editor reads the file into the same keys and values.
TEST_F(UndoFileTest, ReadsBackAsWinesEditorReadsIt)
{
    const std::filesystem::path data = std::filesystem::path(KESTROVA_TEST_DATA) / "undo";
    const std::string wide = "HKEY_LOCAL_MACHINE\\Software\\Kv \xC3\x9Cn\xC3\xAF \xE6\x97\xA5\xE6\x9C\xAC";
    const std::vector<UndoValue> values = {
        {"Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC",
         {platform::REG_SZ, platform::bytesFromUtf16(std::u16string_view(u"\u201cq\u201d \u0160\0", 6))}},
        {"\xD0\x9A",
         {platform::REG_MULTI_SZ, platform::bytesFromUtf16(std::u16string_view(u"\u00e9\0\u6f22\u5b57\0\0", 6))}},
        {"Expand \xC3\xA9",
         {platform::REG_EXPAND_SZ, platform::bytesFromUtf16(std::u16string_view(u"%TEMP%\\\u20ac\0", 9))}},
    };
    ASSERT_TRUE(undo->ExportKey(VictimPath).ok());
    ASSERT_TRUE(undo->writeBlock(wide, values).ok());
    const std::string recorded = readFile(data / "non_ascii_undo.reg");
    EXPECT_TRUE(undoText() == recorded) << "the recorded file is what the program writes";

    services->registry.DeleteRegKey(R"(Software\Victim Key)", system::LocalMachine);
    writeFile(undoHost(), recorded);
    const auto imported = platform::importRegFile(opened->registry(), undoHost());
    ASSERT_TRUE(imported.ok()) << imported.error().describe();

    TestMachine wine;
    wine.systemReg(readFile(data / "non_ascii_undo.wine-system.reg"));
    const auto wineRegistry = wine.loadRegistry();
    for (const std::string& key : {std::string(VictimPath), wide}) {
        const auto ours = platform::exportKeyText(opened->registry(), key, platform::RegFileFormat::Version5);
        const auto theirs = platform::exportKeyText(*wineRegistry, key, platform::RegFileFormat::Version5);
        ASSERT_TRUE(ours.ok() && theirs.ok()) << key;
        EXPECT_EQ(ours.value(), theirs.value());
    }
}

// Values of every kind the machines hold, beyond those of VictimKeys: types Wine writes for
// device properties and its own (0xffff0007, 0x40000002), an empty default value, names that need
// escaping, control characters, data long enough to wrap, odd lengths, text no ANSI code page
// holds, and a link into another key, which the editor follows.
constexpr std::string_view OddKeys = R"reg(
[Software\\Odd Types] 1797108728
@=""
"Device"=hex(ffff0007):03,00,00,00
"Wine own"=hex(40000002):01,02,03
"BigEndian"=hex(5):01,02,03,04
"Link type"=hex(6):41,00
"Back\\slash \"q\" ]["="C:\\x\\\"y\"\\"
"Tab	and control"="a	b\x01"
"Long binary"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,2f
"Long multi"=str(7):"C:\\Program Files\\First Application\\first.exe\0C:\\Program Files\\Second\\second.exe\0"
"Odd length"=hex(1):41,00,42
"Odd expand"=hex(2):25,00,41
"No code page"="日本 Ωμέγα €"
"Qword"=hex(b):ff,ff,ff,ff,ff,ff,ff,ff

[Software\\Odd Types\\Linked] 1797108728
#link
"SymbolicLinkValue"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,00,5c,00,4d,00,61,00,63,00,\
  68,00,69,00,6e,00,65,00,5c,00,53,00,6f,00,66,00,74,00,77,00,61,00,72,00,65,00,5c,00,4c,00,69,00,73,00,\
  74,00,73,00

[Software\\Odd Types\\Ünïcödé \"key\"] 1797108728
@=hex(0):
)reg";

class UndoFileDirectExportTest : public UndoFileTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override
    {
        machine.systemReg(OddKeys);
        UndoFileTest::SetUp();
        services->version.osVersion = GetParam();
    }

    // The undo file of recording each key, starting a fresh file.
    std::string recordAll(const std::vector<std::string_view>& keys)
    {
        bool started = false;
        UndoFile fresh(*services, *opened, ui, started);
        for (const std::string_view key : keys)
            EXPECT_TRUE(fresh.ExportKey(key).ok()) << key;
        EXPECT_TRUE(fresh.flush().ok());
        return readFile(undoHost());
    }
};

// A removal's record is written straight from the registry when the editor that would run is this
// program's own; through a program it does not know, the same editor is run by its command line
// into Add.reg and its export copied. Both give the same bytes, in both formats and codings.
TEST_P(UndoFileDirectExportTest, RecordsTheBytesTheEditorsExportHolds)
{
    const std::vector<std::string_view> keys = {R"(HKEY_LOCAL_MACHINE\Software\Odd Types)", VictimPath, ListsPath,
                                                R"(HKEY_LOCAL_MACHINE\Software\Odd Types\Linked)"};
    const platform::RegeditStandIn ownEditor(
        *opened, {[](std::string_view) { return true; },
                  [this](std::string_view message) { editorMessages.emplace_back(message); },
                  [this] { return services->version.osVersion; }});
    opened->launcher().registerProgram("regedit.exe",
                                       [ownEditor](const std::vector<std::string>& arguments, int showStyle) {
                                           return ownEditor(arguments, showStyle);
                                       });
    const std::string throughEditor = recordAll(keys);
    ASSERT_TRUE(editorMessages.empty()) << editorMessages.front();
    const platform::RegTextCoding coding =
        std::string_view(GetParam()) == "4.00" ? platform::RegTextCoding::ansi(1252) : platform::RegTextCoding::utf16();
    ASSERT_NE(throughEditor.find(coding.encode(u"\"Wine own\"=hex(40000002):01,02,03")), std::string::npos)
        << "the editor's export holds the odd key";

    // The export file cannot be written now: only a record that does without it succeeds.
    std::filesystem::create_directories(exportHost() / "taken");
    opened->launcher().registerProgram("regedit.exe", ownEditor);
    std::filesystem::remove(undoHost());
    const std::string direct = recordAll(keys);
    EXPECT_TRUE(direct == throughEditor) << "direct:\n" << direct << "\nthrough the editor:\n" << throughEditor;
    EXPECT_TRUE(editorMessages.empty());
}

INSTANTIATE_TEST_SUITE_P(Versions, UndoFileDirectExportTest, ::testing::Values("4.00", "6.10"));

// The editor's own export is taken directly only while its file is there: without it the
// launcher starts nothing, so the record fails as it does through the command line.
TEST_F(UndoFileTest, NoEditorFileNoRecord)
{
    std::filesystem::remove(machine.hostPath(R"(C:\windows\regedit.exe)"));
    EXPECT_FALSE(undo->ExportKey(VictimPath).ok());
    EXPECT_FALSE(std::filesystem::exists(undoHost()));
}

class UndoFileRoundTripTest : public UndoFileTest, public ::testing::WithParamInterface<const char*> {};

// What a cleaning run does, entry before removal: a key with its subtree, and single values of
// a list; importing the undo file gives back exactly what was there.
TEST_P(UndoFileRoundTripTest, ImportingTheUndoFileRestoresEveryRemovedKeyAndValue)
{
    services->version.osVersion = GetParam();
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

    ASSERT_TRUE(undo->flush().ok());
    const auto imported = platform::importRegFile(opened->registry(), undoHost());
    ASSERT_TRUE(imported.ok()) << imported.error().describe() << "\n" << undoText();
    // String data without its terminating NUL comes back with one, as the platform's editor
    // reads it: the one value that is not restored byte for byte.
    std::string victimExpected = victimBefore;
    const std::string unterminated = "\"Unterminated\"=hex(1):41,00,42,00";
    ASSERT_NE(victimExpected.find(unterminated), std::string::npos);
    victimExpected.replace(victimExpected.find(unterminated), unterminated.size(), "\"Unterminated\"=\"AB\"");
    EXPECT_EQ(subtree(VictimPath), victimExpected);
    EXPECT_EQ(subtree(ListsPath), listsBefore);
}

INSTANTIATE_TEST_SUITE_P(Versions, UndoFileRoundTripTest, ::testing::Values("5.00", "6.10", "10.0"));

} // namespace
