/*
 * Checks that exporting a key writes the same text as the platform's registry editor, in the
 * Version5 and REGEDIT4 formats, and follows links. It also checks that the export refuses loops
 * and cannot leave a partial or temporary file behind. Test machines are filled from hive text, or
 * through the registry API, and then loaded. `exportKeyText` returns the text, `exportKey` writes
 * a UTF-16LE file with a byte-order mark, and `exportEntries` hands the entries to a sink in
 * pieces without the header. The last test writes a file with `headerLine`, `regValueLine` and
 * `writeRegFile` and reads it back with `parseRegFile`.
 */
#include "platform/regedit/RegKeyExport.h"

#include "../registry/RegistryFixture.h"
#include "../registry/RegistryTestSupport.h"
#include "RegistryTree.h"
#include "platform/TextEncoding.h"
#include "platform/regedit/RegFileParser.h"
#include "platform/regedit/RegValueLine.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

using namespace kestrova::platform;
using kestrova::testing::TestMachine;
namespace support = kestrova::platform::testing;

namespace {

// The test key as the platform holds it after the values were added one by one.
constexpr std::string_view kTestKey = R"([Software\\KvTest] 1797109041
#time=1dd8a7b61efecbe
@="default value"
"Bin3"=hex:0a,0b,0c
"Bin40"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\
  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27
"Dword"=dword:12345678
"Expand"=str(2):"%SystemRoot%\\system32\\kv.dll"
"Multi"=str(7):"one\0two\0three\0"
"Path"="C:\\Program Files\\Kv \"Test\"\\app.exe"
"Qword"=hex(b):08,07,06,05,04,03,02,01

[Software\\KvTest\\Sub] 1797109041
#time=1dd8a7b61efed04
"SubVal"="sub data"
)";

// The platform editor's export of it, in UTF-8 instead of UTF-16.
constexpr std::string_view kVerbatimExport =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\KvTest]\r\n"
    "@=\"default value\"\r\n"
    "\"Bin3\"=hex:0a,0b,0c\r\n"
    "\"Bin40\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
    "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27\r\n"
    "\"Dword\"=dword:12345678\r\n"
    "\"Expand\"=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,74,\\\r\n"
    "  00,25,00,5c,00,73,00,79,00,73,00,74,00,65,00,6d,00,33,00,32,00,5c,00,6b,00,\\\r\n"
    "  76,00,2e,00,64,00,6c,00,6c,00,00,00\r\n"
    "\"Multi\"=hex(7):6f,00,6e,00,65,00,00,00,74,00,77,00,6f,00,00,00,74,00,68,00,72,\\\r\n"
    "  00,65,00,65,00,00,00,00,00\r\n"
    "\"Path\"=\"C:\\\\Program Files\\\\Kv \\\"Test\\\"\\\\app.exe\"\r\n"
    "\"Qword\"=hex(b):08,07,06,05,04,03,02,01\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\KvTest\\Sub]\r\n"
    "\"SubVal\"=\"sub data\"\r\n"
    "\r\n";

// On failure this records a non-fatal failure and returns an empty string, so the comparison that
// follows still runs and fails too.
std::string exported(Registry& registry, std::string_view key, RegFileFormat format = RegFileFormat::Version5)
{
    const auto text = exportKeyText(registry, key, format);
    EXPECT_TRUE(text.ok()) << text.error().describe();
    return text ? text.value() : std::string();
}

} // namespace

TEST(RegKeyExport, WritesThePlatformEditorsExportBytes)
{
    TestMachine machine(TestMachine::Contents::Bare);
    // Loads kTestKey into the user hive, so the key appears under HKEY_CURRENT_USER.
    machine.userReg(kTestKey);
    const auto registry = machine.loadRegistry();
    EXPECT_EQ(exported(*registry, "HKEY_CURRENT_USER\\Software\\KvTest"), kVerbatimExport);

    // REGEDIT4 differs in its header and in the 8-bit text of the string types.
    const std::string ansi = exported(*registry, "HKEY_CURRENT_USER\\Software\\KvTest", RegFileFormat::Regedit4);
    EXPECT_TRUE(ansi.starts_with("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\KvTest]\r\n")) << ansi;
    // In REGEDIT4 an expandable string is one byte per character with a one-byte terminator, where
    // Version5 uses two bytes for each.
    EXPECT_NE(ansi.find("\"Expand\"=hex(2):25,53,79,73,74,65,6d,52,6f,6f,74,25,5c,73,79,73,74,65,6d,33,32,\\\r\n"
                        "  5c,6b,76,2e,64,6c,6c,00\r\n"),
              std::string::npos)
        << ansi;
    // 15 bytes: "one", "two" and "three", each with its 00, then the closing 00.
    EXPECT_NE(ansi.find("\"Multi\"=hex(7):6f,6e,65,00,74,77,6f,00,74,68,72,65,65,00,00\r\n"), std::string::npos)
        << ansi;
}

TEST(RegKeyExport, SpellsTheRootAsGivenAndWritesKeysWithoutValues)
{
    TestMachine machine(TestMachine::Contents::Bare);
    machine.systemReg(R"([Software\\Classes\\CLSID\\{1}\\InprocServer32] 1797108728
@="C:\\windows\\system32\\gone.dll"

[Software\\Classes\\CLSID\\{1}\\ProgID\\Empty] 1797108728
)");
    const auto registry = machine.loadRegistry();
    // The root keeps the spelling it was given, lower case included, and so does the "clsid" part
    // of the path. The doubled and trailing backslashes are dropped, and subkeys keep their stored
    // names. Keys without values, such as {1} and ProgID, still get a section.
    EXPECT_EQ(exported(*registry, "hkey_classes_root\\clsid\\\\{1}\\"),
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[hkey_classes_root\\clsid\\{1}]\r\n\r\n"
              "[hkey_classes_root\\clsid\\{1}\\InprocServer32]\r\n"
              "@=\"C:\\\\windows\\\\system32\\\\gone.dll\"\r\n\r\n"
              "[hkey_classes_root\\clsid\\{1}\\ProgID]\r\n\r\n"
              "[hkey_classes_root\\clsid\\{1}\\ProgID\\Empty]\r\n\r\n");
}

TEST(RegKeyExport, FollowsLinksUnderTheLinksName)
{
    TestMachine machine(TestMachine::Contents::Bare);
    machine.systemReg(R"([Software\\Target\\Inner] 1797108728
"V"="in target"

[Software\\Tree\\Link] 1797108728
#link
"SymbolicLinkValue"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,00,5c,00,4d,00,61,00,63,00,\
  68,00,69,00,6e,00,65,00,5c,00,53,00,6f,00,66,00,74,00,77,00,61,00,72,00,65,00,5c,00,54,00,61,00,72,00,\
  67,00,65,00,74,00

[Software\\Tree\\Dangling] 1797108728
#link
"SymbolicLinkValue"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,00,5c,00,4e,00,6f,00
)");
    const auto registry = machine.loadRegistry();
    // Link is written with its target's contents under its own name, and its link value is not
    // written. Dangling, whose target does not exist, is left out entirely.
    EXPECT_EQ(exported(*registry, "HKEY_LOCAL_MACHINE\\Software\\Tree"),
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Tree]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Tree\\Link]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Tree\\Link\\Inner]\r\n"
              "\"V\"=\"in target\"\r\n\r\n");
}

// The keys after a followed link, beside it and above it, are written under their own paths.
TEST(RegKeyExport, KeysAfterAFollowedLinkKeepTheirPaths)
{
    TestMachine machine(TestMachine::Contents::Bare);
    // `linkLines` writes the link in the hive text format.
    machine.systemReg("[Software\\\\Target\\\\Inner] 1797108728\n\"V\"=\"in target\"\n\n"
                      "[Software\\\\Tree\\\\A\\\\Link] 1797108728\n" +
                      support::linkLines(u"\\Registry\\Machine\\Software\\Target") +
                      "\n[Software\\\\Tree\\\\A\\\\Z] 1797108728\n\"z\"=\"beside\"\n\n"
                      "[Software\\\\Tree\\\\B] 1797108728\n\"b\"=\"above\"\n");
    const auto registry = machine.loadRegistry();
    // After Link\Inner is written from the target, the walk goes back to the source tree: A\Z and
    // B keep their own paths.
    EXPECT_EQ(exported(*registry, "HKEY_LOCAL_MACHINE\\Software\\Tree"),
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Tree]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Tree\\A]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Tree\\A\\Link]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Tree\\A\\Link\\Inner]\r\n"
              "\"V\"=\"in target\"\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Tree\\A\\Z]\r\n"
              "\"z\"=\"beside\"\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Tree\\B]\r\n"
              "\"b\"=\"above\"\r\n\r\n");
}

TEST(RegKeyExport, RefusesALoopOfLinks)
{
    TestMachine machine(TestMachine::Contents::Bare);
    const auto registry = machine.loadRegistry();
    RegHandle key = 0;
    ASSERT_EQ(registry->createKey(HKEY_LOCAL_MACHINE, "Software\\Loop\\Child", key), ERROR_SUCCESS);
    registry->closeKey(key);
    // Both links point back at Loop, so following them would never end. The export has to fail
    // instead of recursing.
    ASSERT_EQ(registry->createLink(HKEY_LOCAL_MACHINE, "Software\\Loop\\Back", "\\Registry\\Machine\\Software\\Loop"),
              ERROR_SUCCESS);
    ASSERT_EQ(
        registry->createLink(HKEY_LOCAL_MACHINE, "Software\\Loop\\Child\\Again", "\\Registry\\Machine\\Software\\Loop"),
        ERROR_SUCCESS);
    const auto text = exportKeyText(*registry, "HKEY_LOCAL_MACHINE\\Software\\Loop", RegFileFormat::Version5);
    ASSERT_FALSE(text.ok());
    EXPECT_NE(text.error().message.find("loop of links"), std::string::npos) << text.error().message;
}

TEST(RegKeyExport, AMissingKeyOrAnUnwritableNameWritesNoFile)
{
    TestMachine machine(TestMachine::Contents::Bare);
    const auto registry = machine.loadRegistry();
    RegHandle key = 0;
    ASSERT_EQ(registry->createKey(HKEY_CURRENT_USER, "Software\\Bad\\two\nlines", key), ERROR_SUCCESS);
    registry->closeKey(key);
    support::TempFolder folder;
    const auto file = folder.path() / "out.reg";
    // In order: a missing key, a root abbreviation that is not accepted, a path without a root,
    // and a key whose name has a newline that a line-based file cannot hold.
    for (const std::string_view path :
         {"HKEY_CURRENT_USER\\Software\\Missing", "HKCU\\Software", "Software", "HKEY_CURRENT_USER\\Software\\Bad"}) {
        const Status status = exportKey(*registry, path, RegFileFormat::Version5, file);
        EXPECT_FALSE(status.ok()) << path;
        EXPECT_FALSE(std::filesystem::exists(file)) << path;
    }
}

TEST(RegKeyExport, WritesTheFileAtomically)
{
    TestMachine machine(TestMachine::Contents::Bare);
    machine.userReg(kTestKey);
    const auto registry = machine.loadRegistry();
    support::TempFolder folder;
    const auto file = folder.path() / "Add.reg";
    // The old content must be replaced as a whole.
    support::writeFile(file, "old content");
    ASSERT_TRUE(exportKey(*registry, "HKEY_CURRENT_USER\\Software\\KvTest", RegFileFormat::Version5, file).ok());
    // The file form is the verbatim export in UTF-16LE after a byte-order mark.
    EXPECT_EQ(support::readFile(file), support::utf16File(kVerbatimExport)) << "UTF-16LE after a byte-order mark";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no temporary file left";
}

// A subtree large enough to go out in several pieces: 3,000 keys of a value each.
std::unique_ptr<Registry> largeSubtree(TestMachine& machine)
{
    auto registry = machine.loadRegistry();
    for (int index = 0; index < 3000; ++index) {
        RegHandle key = 0;
        EXPECT_EQ(registry->createKey(HKEY_LOCAL_MACHINE, "Software\\Large\\Key " + std::to_string(index), key),
                  ERROR_SUCCESS);
        const std::string data = "C:\\Program Files\\Application " + std::to_string(index) + "\\program.exe";
        // Each Path value is a terminated REG_SZ of UTF-16 bytes.
        EXPECT_EQ(registry->setValue(key, "Path", REG_SZ, bytesFromUtf16(toUtf16(data + std::string(1, '\0')))),
                  ERROR_SUCCESS);
        registry->closeKey(key);
    }
    return registry;
}

// The export is handed on while the subtree is walked, never whole: pieces that end at line ends,
// none much larger than the piece size, together the whole text.
TEST(RegKeyExport, HandsTheTextOnInPiecesThatEndAtLineEnds)
{
    TestMachine machine(TestMachine::Contents::Bare);
    const auto registry = largeSubtree(machine);
    std::vector<std::string> pieces;
    // `exportEntries` writes no header, so the pieces joined together are the export text without
    // its first two lines.
    const Status exported = exportEntries(*registry, "HKEY_LOCAL_MACHINE\\Software\\Large", RegTextCoding::utf16(),
                                          [&pieces](std::string_view text) {
                                              pieces.emplace_back(text);
                                              return Status{};
                                          });
    ASSERT_TRUE(exported.ok()) << exported.error().describe();
    // More than two pieces show that the text was handed on during the walk.
    ASSERT_GT(pieces.size(), 2u);
    std::string whole;
    for (const std::string& piece : pieces) {
        EXPECT_TRUE(piece.ends_with("\r\n")) << piece.substr(piece.size() - 20);
        // A limit on each piece, close to but above the piece size.
        EXPECT_LT(piece.size(), 80'000u);
        whole += piece;
    }
    const auto text = exportKeyText(*registry, "HKEY_LOCAL_MACHINE\\Software\\Large", RegFileFormat::Version5);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ("Windows Registry Editor Version 5.00\r\n\r\n" + whole, text.value());
}

// A failure of the sink stops the walk and is passed on; a failure after pieces reached the file
// (here a key name that cannot be written, deep in the subtree) leaves no file, neither the
// target nor a temporary one.
TEST(RegKeyExport, AFailureAfterTheFirstPiecesLeavesNoFile)
{
    TestMachine machine(TestMachine::Contents::Bare);
    const auto registry = largeSubtree(machine);
    // The sink refuses its first piece, so the walk must stop there: one call, no more.
    int calls = 0;
    const Status stopped = exportEntries(*registry, "HKEY_LOCAL_MACHINE\\Software\\Large", RegTextCoding::utf16(),
                                         [&calls](std::string_view) {
                                             ++calls;
                                             return Status{Error{"the disk is full"}};
                                         });
    EXPECT_FALSE(stopped.ok());
    EXPECT_EQ(calls, 1);

    RegHandle key = 0;
    // A newline in a key name cannot be written, so the export fails while it walks the subtree
    // rather than before it starts.
    ASSERT_EQ(registry->createKey(HKEY_LOCAL_MACHINE, "Software\\Large\\Last\nline", key), ERROR_SUCCESS);
    registry->closeKey(key);
    support::TempFolder folder;
    const auto file = folder.path() / "out.reg";
    support::writeFile(file, "old content");
    EXPECT_FALSE(exportKey(*registry, "HKEY_LOCAL_MACHINE\\Software\\Large", RegFileFormat::Version5, file).ok());
    // The existing target keeps its old content, and no temporary file is left beside it.
    EXPECT_EQ(support::readFile(file), "old content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no temporary file left";
}

// A .reg file written from keys and values of one's own (as the undo records of a snapshot are)
// is coded as exports are, and reads back to the same values.
TEST(RegKeyExport, WritesAFileOfOwnValuesInTheExportCoding)
{
    // Seven UTF-16 units including the terminator, and every character exists in code page 1252,
    // so the REGEDIT4 case also reads back unchanged.
    const RegValueData text{REG_EXPAND_SZ, bytesFromUtf16(std::u16string_view(u"%A%\\\u20ac\u00e9\0", 7))};
    support::TempFolder folder;
    const struct {
        // Each case pairs a format with the text coding it is written in and the bytes the file
        // should start with.
        RegFileFormat format;
        RegTextCoding coding;
        std::string_view start;
    } cases[] = {
        {RegFileFormat::Version5, RegTextCoding::utf16(), "\xFF\xFEW"},
        {RegFileFormat::Regedit4, RegTextCoding::ansi(1252), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Caf\xE9]"},
    };
    for (const auto& c : cases) {
        // The body is built as UTF-8, while `regValueLine` codes the value for the target file.
        // `writeRegFile` then turns the whole text into the coding.
        const std::string body = std::string(headerLine(c.format)) + "\r\n\r\n[HKEY_CURRENT_USER\\Software\\Caf\xC3\xA9]\r\n" +
                                 regValueLine("\xE2\x82\xAC", text, c.coding) + "\r\n";
        const auto file = folder.path() / "own.reg";
        ASSERT_TRUE(writeRegFile(file, body, c.coding).ok());
        const std::string bytes = support::readFile(file);
        EXPECT_TRUE(bytes.starts_with(c.start)) << bytes;
        const auto content = parseRegFile(bytes, "own.reg");
        ASSERT_TRUE(content.ok()) << content.error().describe();
        // Parsing returns names and paths as UTF-8 whatever coding the file used.
        EXPECT_EQ(content->keys.at(0).path.below, "Software\\Caf\xC3\xA9");
        EXPECT_EQ(content->keys[0].values.at(0).name, "\xE2\x82\xAC");
        // The data is compared with the original UTF-16 bytes, so REGEDIT4's 8-bit hex is widened
        // back on reading.
        EXPECT_EQ(content->keys[0].values[0].value, text);
    }
}
