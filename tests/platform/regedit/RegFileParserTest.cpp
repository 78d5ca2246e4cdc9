/*
 * Checks parseRegFile on .reg file bytes. The tests cover an export in UTF-16, string-type hex
 * data under each file coding, tables of accepted value lines and of malformed files, quirks of
 * key lines, encodings and line ends, the code page choice made through RegFileReading, and the
 * fuzz seed corpus. Expected string data is built as UTF-16 bytes through stored and string.
 * describe turns a parse into text so that parses of the same content in different encodings can
 * be compared. parsed records a failure but still returns content, so later checks keep running.
 */
#include "platform/regedit/RegFileParser.h"

#include "platform/regedit/AnsiCodePage.h"

#include "RegistryTree.h"
#include "platform/TextEncoding.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace kestrova::platform;
using namespace std::string_view_literals;
namespace support = kestrova::platform::testing;

namespace {

constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00\r\n\r\n";
constexpr std::string_view kHeader4 = "REGEDIT4\r\n\r\n";

// The platform editor's export of the test key (UTF-8 here, the text is ASCII).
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

std::vector<std::uint8_t> stored(std::u16string_view text)
{
    // Expected string data is built with bytesFromUtf16 so it has the same byte form as the parsed
    // value it is compared with.
    return bytesFromUtf16(text);
}

RegValueData string(std::uint32_t type, std::u16string_view withTerminators)
{
    // Nothing is appended here: the caller writes every terminating NUL into the sv literal.
    return {type, stored(withTerminators)};
}

// The parsed content as one line per key and value, to compare parses of differently encoded files.
std::string describe(const RegFileContent& content)
{
    // Line numbers are part of the text, so two parses compare equal only if their keys and values
    // are counted on the same lines as well.
    std::string text = content.format == RegFileFormat::Regedit4 ? "REGEDIT4\n" : "5.00\n";
    for (const RegFileKey& key : content.keys) {
        text += (key.remove ? "[-" : "[") + key.path.text() + "] line " + std::to_string(key.line) + "\n";
        for (const RegFileValue& value : key.values) {
            std::ostringstream line;
            support::PrintTo(support::KeyContent{"", {{value.name, value.value}}}, &line);
            text += line.str() + (value.remove ? " removed" : "") + " line " + std::to_string(value.line) + "\n";
        }
    }
    return text;
}

RegFileContent parsed(std::string_view bytes)
{
    auto content = parseRegFile(bytes, "test.reg");
    EXPECT_TRUE(content.ok()) << content.error().describe();
    // On failure, an empty RegFileContent is returned so the calling test can go on to its own
    // checks; content's bool conversion says whether it holds a value.
    return content ? content.value() : RegFileContent{};
}

// A test name from a case's label: its letters and digits, other characters as underscores.
template <class Case> std::string caseName(const ::testing::TestParamInfo<Case>& param)
{
    // Test parameter names may hold only letters, digits and underscores, so "spaces around ="
    // becomes "spaces_around__". Labels must stay distinct after this mapping.
    std::string name;
    for (const char c : std::string_view(param.param.label))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

} // namespace

TEST(RegFileParser, ReadsThePlatformEditorsExportInUtf16)
{
    // support::utf16File re-encodes the ASCII export as the platform editor writes it, so this
    // test reads the UTF-16 path.
    const RegFileContent content = parsed(support::utf16File(kVerbatimExport));
    EXPECT_EQ(content.format, RegFileFormat::Version5);
    ASSERT_EQ(content.keys.size(), 2u);
    EXPECT_EQ(content.keys[0].path.root, HKEY_CURRENT_USER);
    EXPECT_EQ(content.keys[0].path.text(), "HKEY_CURRENT_USER\\Software\\KvTest");
    EXPECT_EQ(content.keys[0].line, 3);
    // Bin40 holds the bytes 0 to 39, split across a continuation line in the export.
    std::vector<std::uint8_t> bin40(40);
    for (std::size_t i = 0; i < bin40.size(); ++i)
        bin40[i] = static_cast<std::uint8_t>(i);
    const std::vector<std::pair<std::string, RegValueData>> expected{
        {"", string(REG_SZ, u"default value\0"sv)},
        {"Bin3", {REG_BINARY, {0x0a, 0x0b, 0x0c}}},
        {"Bin40", {REG_BINARY, bin40}},
        {"Dword", {REG_DWORD, {0x78, 0x56, 0x34, 0x12}}},
        {"Expand", string(REG_EXPAND_SZ, u"%SystemRoot%\\system32\\kv.dll\0"sv)},
        {"Multi", string(REG_MULTI_SZ, u"one\0two\0three\0\0"sv)},
        {"Path", string(REG_SZ, u"C:\\Program Files\\Kv \"Test\"\\app.exe\0"sv)},
        {"Qword", {REG_QWORD, {8, 7, 6, 5, 4, 3, 2, 1}}},
    };
    const auto& values = content.keys[0].values;
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].name, expected[i].first);
        EXPECT_EQ(values[i].value, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(values[5].line, 12); // after the continued Expand value
    EXPECT_EQ(content.keys[1].line, 17);
}

// Whether string-type hex bytes are 8-bit text or UTF-16 follows the file's bytes (its
// byte-order mark), not its header, and string data that does not end in a NUL gets one: what
// the platform's editor stores for each (recorded with Wine's regedit).
TEST(RegFileParser, StringTypeHexFollowsTheFileCodingAndGetsATerminator)
{
    const std::string body = "[HKEY_CURRENT_USER\\T]\r\n"
                             "\"E\"=hex(2):25,53,79,73,25,c3,9f,00\r\n"
                             "\"M\"=hex(7):61,00,62,00,00\r\n"
                             "\"S\"=hex(1):41,42\r\n"
                             "\"B\"=hex:41,42\r\n"
                             "\"Empty\"=hex(1):\r\n"
                             "\"Nul\"=hex(7):00\r\n";
    // In an 8-bit file each byte becomes one character of the code page. hex(7):61,00,62,00,00
    // already ends in a NUL character, so it keeps its five units, while hex(1):41,42 gains one.
    // Empty data stays empty, and REG_BINARY keeps its bytes.
    const std::vector<RegValueData> eightBit = {
        string(REG_EXPAND_SZ, u"%Sys%\u00c3\u0178\0"sv), // c3 9f in code page 1252
        string(REG_MULTI_SZ, u"a\0b\0\0"sv),
        string(REG_SZ, u"AB\0"sv),
        {REG_BINARY, {0x41, 0x42}},
        {REG_SZ, {}},
        string(REG_MULTI_SZ, u"\0"sv),
    };
    // In a UTF-16 file the bytes are kept as they are, and two zero bytes are added only when the
    // last whole unit is not NUL. For E, the last unit is 9f 00, which is U+009F, so two zeros
    // make it 10 bytes. For S, 41 42 is one unit and gains 00 00. Data of odd length is left
    // alone.
    const std::vector<RegValueData> utf16 = {
        {REG_EXPAND_SZ, {0x25, 0x53, 0x79, 0x73, 0x25, 0xc3, 0x9f, 0x00, 0x00, 0x00}},
        {REG_MULTI_SZ, {0x61, 0x00, 0x62, 0x00, 0x00}}, // odd length: kept as it is
        {REG_SZ, {0x41, 0x42, 0x00, 0x00}},
        {REG_BINARY, {0x41, 0x42}},
        {REG_SZ, {}},
        {REG_MULTI_SZ, {0x00}},
    };
    const struct {
        const char* label;
        std::string file;
        // This is a reference to one of the two named vectors above, which outlive cases.
        const std::vector<RegValueData>& expected;
    } cases[] = {
        {"REGEDIT4, 8-bit", std::string(kHeader4) + body, eightBit},
        {"5.00, 8-bit", std::string(kHeader5) + body, eightBit},
        {"REGEDIT4, UTF-16", support::utf16File(std::string(kHeader4) + body), utf16},
        {"5.00, UTF-16", support::utf16File(std::string(kHeader5) + body), utf16},
    };
    for (const auto& c : cases) {
        const RegFileContent content = parsed(c.file);
        ASSERT_EQ(content.keys.size(), 1u) << c.label;
        const auto& values = content.keys[0].values;
        ASSERT_EQ(values.size(), c.expected.size()) << c.label;
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(values[i].value, c.expected[i]) << c.label << ": " << values[i].name;
    }
}

// One value line that parses, with the name and stored data it must give.
struct AcceptedCase {
    const char* label;
    std::string_view line;
    std::string name;
    RegValueData value;
};

class RegFileParserAccepts : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(RegFileParserAccepts, TheValueForm)
{
    const AcceptedCase& c = GetParam();
    // The value line goes inside one key, and a "Next"=- line follows it.
    const RegFileContent content =
        parsed(std::string(kHeader5) + "[HKEY_CURRENT_USER\\T]\r\n" + std::string(c.line) + "\r\n\"Next\"=-\r\n");
    ASSERT_EQ(content.keys.size(), 1u);
    ASSERT_EQ(content.keys[0].values.size(), 2u);
    EXPECT_EQ(content.keys[0].values[0].name, c.name);
    EXPECT_EQ(content.keys[0].values[0].value, c.value);
    // Next must come out as a removal. That shows the accepted line, continuation lines included,
    // used up exactly its own lines and no more.
    EXPECT_TRUE(content.keys[0].values[1].remove) << "the line after it is read as the next entry";
}

// Type numbers in hex(...) are read in either case, and they may exceed the named types
// (ffff0007). hex(n) data keeps its byte count even when it does not match the type, as the
// two-byte REG_DWORD shows. A backslash at the end of a line continues the data even with blanks
// after it or no indent on the next line.
INSTANTIATE_TEST_SUITE_P(
    Forms, RegFileParserAccepts,
    ::testing::Values(
        AcceptedCase{"spaces around =", "\"x\" = \"y\"", "x", string(REG_SZ, u"y\0"sv)},
        AcceptedCase{"indented", "  \t\"x\"=\"y\"", "x", string(REG_SZ, u"y\0"sv)},
        AcceptedCase{"comment after a string", "\"x\"=\"y;z\" ; note", "x", string(REG_SZ, u"y;z\0"sv)},
        AcceptedCase{"escapes", R"("x"="a\\b\"c\nd\re")", "x", string(REG_SZ, u"a\\b\"c\nd\re\0"sv)},
        AcceptedCase{"an unknown escape drops its backslash", R"("x"="C:\windows\q")", "x",
                     string(REG_SZ, u"C:windowsq\0"sv)},
        AcceptedCase{"escaped name", R"("q\"u\\o=te"="v")", "q\"u\\o=te", string(REG_SZ, u"v\0"sv)},
        AcceptedCase{"default value", "@ = \"d\"", "", string(REG_SZ, u"d\0"sv)},
        AcceptedCase{"empty string", "\"x\"=\"\"", "x", string(REG_SZ, u"\0"sv)},
        AcceptedCase{"blanks after hex: and commas", "\"x\"=hex: 01, 02,\t03", "x", {REG_BINARY, {1, 2, 3}}},
        AcceptedCase{"upper-case and one-digit bytes", "\"x\"=hex:0A,Ff,7", "x", {REG_BINARY, {0x0a, 0xff, 7}}},
        AcceptedCase{"trailing comma and comment", "\"x\"=hex:01,02, ; note", "x", {REG_BINARY, {1, 2}}},
        AcceptedCase{"empty binary", "\"x\"=hex:", "x", {REG_BINARY, {}}},
        AcceptedCase{
            "continued, not indented", "\"x\"=hex:de,ad,be,\\\r\nef", "x", {REG_BINARY, {0xde, 0xad, 0xbe, 0xef}}},
        AcceptedCase{"continued, blanks after the backslash",
                     "\"x\"=hex:de,ad,\\  \r\n  be,\\\t\r\n  ef",
                     "x",
                     {REG_BINARY, {0xde, 0xad, 0xbe, 0xef}}},
        AcceptedCase{"short dword", "\"x\"=dword:1", "x", {REG_DWORD, {1, 0, 0, 0}}},
        AcceptedCase{"largest dword", "\"x\"=dword:FFFFFFFF ; max", "x", {REG_DWORD, {0xff, 0xff, 0xff, 0xff}}},
        AcceptedCase{"device property type", "\"x\"=hex(ffff0007):03,00,00,00", "x", {0xffff0007, {3, 0, 0, 0}}},
        AcceptedCase{"upper-case type number", "\"x\"=hex(B):01", "x", {REG_QWORD, {1}}},
        AcceptedCase{"empty REG_NONE", "\"x\"=hex(0):", "x", {REG_NONE, {}}},
        AcceptedCase{"typed REG_DWORD of two bytes", "\"x\"=hex(4):01,02", "x", {REG_DWORD, {1, 2}}}),
    caseName<AcceptedCase>);

// line is 0 where the error belongs to the whole file, such as an empty file or UTF-16 cut in a
// character. fragment is text the message must contain.
struct MalformedCase {
    const char* label;
    std::string bytes;
    int line;
    std::string_view fragment;
};

class RegFileParserRefuses : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(RegFileParserRefuses, TheFileNamingTheLine)
{
    const MalformedCase& c = GetParam();
    const auto content = parseRegFile(c.bytes, "C:\\undo.reg");
    ASSERT_FALSE(content.ok());
    // The error carries the file name exactly as it was passed to parseRegFile.
    EXPECT_EQ(content.error().file, "C:\\undo.reg");
    EXPECT_EQ(content.error().line, c.line);
    EXPECT_NE(content.error().message.find(c.fragment), std::string::npos) << content.error().message;
}

std::string inKey(std::string_view lines)
{
    return std::string(kHeader5) + "[HKEY_CURRENT_USER\\Software\\KvImp]\r\n\"Before\"=\"ok\"\r\n" + std::string(lines);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RegFileParserRefuses,
    ::testing::Values(
        MalformedCase{"empty file", "", 0, "empty"},
        MalformedCase{"no header", "[HKEY_CURRENT_USER\\X]\r\n", 1, "REGEDIT4"},
        MalformedCase{"wrong header", "\r\nREGEDIT5\r\n", 2, "first line"},
        MalformedCase{"header in the wrong case", "regedit4\r\n", 1, "first line"},
        MalformedCase{"bad hex", inKey("\"x\"=hex:zz\r\n"), 5, "hex"},
        MalformedCase{"three hex digits", inKey("\"x\"=hex:123\r\n"), 5, "hex"},
        MalformedCase{"blank before a comma", inKey("\"x\"=hex:01 ,02\r\n"), 5, "hex"},
        MalformedCase{"upper-case type keyword", inKey("\"x\"=DWORD:00000001\r\n"), 5, "unknown value type"},
        MalformedCase{"upper-case HEX", inKey("\"x\"=HEX:01\r\n"), 5, "unknown value type"},
        MalformedCase{"hive file form", inKey("\"x\"=str(2):\"a\"\r\n"), 5, "unknown value type"},
        MalformedCase{"no data", inKey("\"x\"=\r\n"), 5, "unknown value type"},
        MalformedCase{"unterminated data", inKey("\"x\"=\"abc\r\n\"y\"=\"z\"\r\n"), 5, "closing quote"},
        MalformedCase{"unterminated name", inKey("\"x=\"1\r\n"), 5, "="},
        MalformedCase{"NUL in string data", inKey("\"x\"=\"a\\0b\"\r\n"), 5, "NUL"},
        MalformedCase{"text after the data", inKey("\"x\"=\"a\" b\r\n"), 5, "after the closing quote"},
        MalformedCase{"no =", inKey("\"x\" \"y\"\r\n"), 5, "="},
        MalformedCase{"dword out of range", inKey("\"x\"=dword:123456789\r\n"), 5, "dword"},
        MalformedCase{"dword not hex", inKey("\"x\"=dword:xyz\r\n"), 5, "dword"},
        MalformedCase{"dword with text after it", inKey("\"x\"=dword:12 34\r\n"), 5, "dword"},
        MalformedCase{"type number out of range", inKey("\"x\"=hex(100000000):01\r\n"), 5, "type"},
        MalformedCase{"no type number", inKey("\"x\"=hex():01\r\n"), 5, "type"},
        MalformedCase{"garbage", inKey("this is garbage\r\n"), 5, "not a key"},
        MalformedCase{"value before any key", std::string(kHeader5) + "\"x\"=\"y\"\r\n", 3,
                      "follow the line of its key"},
        MalformedCase{"value in a deleted key", std::string(kHeader5) + "[-HKEY_CURRENT_USER\\X]\r\n@=\"y\"\r\n", 4,
                      "follow the line of its key"},
        MalformedCase{"missing ]", inKey("[HKEY_CURRENT_USER\\Software\\Broken\r\n\"x\"=\"y\"\r\n"), 5, "]"},
        MalformedCase{"text after ]", inKey("[HKEY_CURRENT_USER\\X] junk\r\n"), 5, "after the closing ]"},
        MalformedCase{"abbreviated root", inKey("[HKCU\\Software\\KvImpK\\Abbrev]\r\n"), 5, "root"},
        MalformedCase{"unknown root", inKey("[HKEY_DYN_DATA\\X]\r\n"), 5, "root"},
        MalformedCase{"empty key path", inKey("[]\r\n"), 5, "root"},
        MalformedCase{"deleting a root", inKey("[-hkey_current_user]\r\n"), 5, "cannot be deleted"},
        MalformedCase{"deleting a user's hive", inKey("[-HKEY_USERS\\.Default]\r\n"), 5, "cannot be deleted"},
        MalformedCase{"continuation at the end of the file", inKey("\"x\"=hex:01,02,\\\r\n"), 5, "continued"},
        MalformedCase{"bad byte on a continuation line", inKey("\"x\"=hex:01,\\\r\n  02,\\\r\n  zz\r\n"), 5, "hex"},
        MalformedCase{"line counted after continued data",
                      inKey("\"x\"=hex:01,\\\r\n  02,\\\r\n  03\r\n\"y\"=dword:\r\n"), 8, "dword"},
        MalformedCase{"LF-only lines", "REGEDIT4\n\n[HKEY_CURRENT_USER\\X]\n\"a\"=\"b\"\n\"x\"=hex:g\n", 5, "hex"},
        MalformedCase{"UTF-16 cut in a character", support::utf16File(inKey("")) + "\x41", 0, "UTF-16"}),
    caseName<MalformedCase>);

TEST(RegFileParser, KeyLinesKeepBracketsAndTakeComments)
{
    // The path runs to the last ] on the line, and only a comment may follow it. Blanks before [
    // are allowed. Doubled and trailing backslashes are dropped from the path, and root names
    // match in any case.
    const RegFileContent content = parsed(std::string(kHeader5) + "[HKEY_CURRENT_USER\\Software\\br[ack]et]\r\n"
                                                                  "[hkey_local_machine\\Software\\\\Doubled\\]\r\n"
                                                                  "  [HKEY_CLASSES_ROOT\\CLSID] ; the classes\r\n"
                                                                  "[HKEY_CURRENT_USER\\x] ;y]\r\n"
                                                                  "[HKEY_USERS\\.Default\\ spaced ]\r\n"
                                                                  "[-HKEY_CURRENT_CONFIG\\Gone]\r\n");
    ASSERT_EQ(content.keys.size(), 6u);
    EXPECT_EQ(content.keys[0].path.below, "Software\\br[ack]et");
    EXPECT_EQ(content.keys[1].path.root, HKEY_LOCAL_MACHINE);
    // text() keeps the root spelled as the file wrote it, in lower case here, while root holds the
    // matched hive.
    EXPECT_EQ(content.keys[1].path.text(), "hkey_local_machine\\Software\\Doubled");
    EXPECT_EQ(content.keys[2].path.root, HKEY_CLASSES_ROOT);
    EXPECT_EQ(content.keys[2].path.below, "CLSID");
    EXPECT_EQ(content.keys[3].path.below, "x] ;y") << "a line that ends in ] is all path";
    EXPECT_EQ(content.keys[4].path.below, ".Default\\ spaced ");
    EXPECT_TRUE(content.keys[5].remove);
    EXPECT_EQ(content.keys[5].path.root, HKEY_CURRENT_CONFIG);
    EXPECT_EQ(content.keys[5].path.below, "Gone");
}

TEST(RegFileParser, EncodingAndLineEndsDoNotChangeWhatIsRead)
{
    // UTF-8 here; every character is one of code page 1252 too.
    const std::string lines[] = {
        "Windows Registry Editor Version 5.00",
        "",
        "; a comment",
        "[HKEY_CURRENT_USER\\Software\\Caf\xC3\xA9]",
        "\"caf\xC3\xA9\"=\"\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D\"",
        "\"Bin\"=hex:01,\\",
        "  02",
        "",
        "[-HKEY_CURRENT_USER\\Old]",
    };
    // Every line gets the ending, the last one included.
    const auto joined = [&](std::string_view end) {
        std::string text;
        for (const std::string& line : lines)
            text += line + std::string(end);
        return text;
    };
    // The UTF-8 source text goes to UTF-16 and then to code page 1252 bytes, so é and the curly
    // quotes become single bytes.
    const auto ansi = [](const std::string& text) { return encodeAnsi(toUtf16(text), 1252); };
    const std::string expected = describe(parsed(support::utf16File(joined("\r\n"))));
    EXPECT_NE(expected.find("line 9"), std::string::npos) << expected;
    EXPECT_NE(expected.find("Caf\xC3\xA9"), std::string::npos) << expected;
    EXPECT_EQ(describe(parsed(support::utf16File(joined("\n")))), expected) << "UTF-16LE, LF only";
    EXPECT_EQ(describe(parsed(ansi(joined("\r\n")))), expected) << "code page 1252";
    EXPECT_EQ(describe(parsed(ansi(joined("\n")))), expected) << "LF only";
    EXPECT_EQ(describe(parsed(ansi(joined("\r")))), expected) << "CR only";
    EXPECT_EQ(describe(parsed("\xEF\xBB\xBF" + joined("\r\n"))), expected) << "UTF-8 with a byte-order mark";
}

// 8-bit text is the machine's code page; only this program's own undo files that say REGEDIT4
// and are valid UTF-8 are read as the UTF-8 they were written in.
TEST(RegFileParser, EightBitTextIsInTheCodePageUnlessItIsAnOldUndoFile)
{
    // The bytes C3 A9 80 are not valid UTF-8, since 80 is a stray continuation byte, so even a
    // program's own undo file falls back to the code page for them.
    const std::string body = "[HKEY_CURRENT_USER\\T]\r\n\"n\"=\"\xC3\xA9\x80\"\r\n";
    const std::string regedit4 = std::string(kHeader4) + body;
    const std::string version5 = std::string(kHeader5) + body;
    // C3 A9 alone is valid UTF-8, reading as é when the file is taken as UTF-8.
    const std::string utf8 = std::string(kHeader4) + "[HKEY_CURRENT_USER\\T]\r\n\"n\"=\"\xC3\xA9\"\r\n";
    const struct {
        const char* label;
        std::string file;
        // Going by the labels, the first value is the code page and the second marks the program's
        // own undo file.
        RegFileReading reading;
        std::u16string expected;
    } cases[] = {
        {"code page 1252", regedit4, {1252, false}, u"\u00c3\u00a9\u20ac"},
        {"code page 1251", regedit4, {1251, false}, u"\u0413\u00a9\u0402"},
        {"code page 932, where 80 is no character", regedit4, {932, false}, u"\uff83\uff69\u0080"},
        {"own undo file, REGEDIT4, UTF-8 with an invalid byte", regedit4, {1252, true}, u"\u00c3\u00a9\u20ac"},
        {"own undo file, REGEDIT4, valid UTF-8", utf8, {1252, true}, u"\u00e9"},
        {"own undo file, 5.00 header", version5, {1252, true}, u"\u00c3\u00a9\u20ac"},
    };
    for (const auto& c : cases) {
        // In code page 932 the bytes C3 and A9 are single half-width characters, and 80 is no
        // character, so it stands for itself as U+0080.
        const auto content = parseRegFile(c.file, "t.reg", c.reading);
        ASSERT_TRUE(content.ok()) << c.label;
        ASSERT_FALSE(content->keys.at(0).values.empty()) << c.label;
        EXPECT_EQ(content->keys[0].values[0].value, string(REG_SZ, c.expected + u'\0')) << c.label;
    }
}

// The fuzzer's seeds are real-looking files: each reads, except those named as malformed.
TEST(RegFileParser, ReadsTheFuzzSeeds)
{
    // KESTROVA_TEST_DATA is a path macro from the build. directory_iterator throws if the folder
    // does not exist.
    const std::filesystem::path folder = std::filesystem::path(KESTROVA_TEST_DATA) / "fuzz" / "reg_import";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The file is read whole in binary mode, so its CRLF bytes and byte-order mark reach the
        // parser unchanged.
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto content = parseRegFile(bytes, entry.path().filename().string());
        // A seed must fail to parse exactly when its file name starts with "malformed"; every
        // other seed must give at least one key.
        const bool malformed = entry.path().filename().string().starts_with("malformed");
        EXPECT_EQ(content.ok(), !malformed) << entry.path();
        if (content) {
            EXPECT_FALSE(content->keys.empty()) << entry.path();
        }
        ++files;
    }
    // The count guards against an empty folder, which would otherwise pass with no checks at all.
    EXPECT_GE(files, 4u) << "the seed corpus is missing";
}
