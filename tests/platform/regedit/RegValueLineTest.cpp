/*
 * Checks regValueLine, which turns a value name, its stored data and a text coding into one .reg
 * entry ending in CRLF. The first test is a table of exact lines covering every type, escapes, the
 * fallbacks to hex(n) and 8-bit text coding. The other two tests check where long hex data wraps,
 * and that the wrap position depends on the name's length in UTF-16 units rather than its UTF-8
 * byte count.
 */
#include "platform/regedit/RegValueLine.h"

#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

using namespace kestrova::platform;
using namespace std::string_view_literals;

namespace {

// Builds string-type data from UTF-16 text whose terminators the literal spells out. The sv suffix
// keeps every embedded NUL, so "A\0B\0" stays four units long where a plain literal would stop at
// the first NUL.
RegValueData string(std::uint32_t type, std::u16string_view withTerminators)
{
    return {type, bytesFromUtf16(withTerminators)};
}

// The coding of the file the line goes into: UTF-16 for the 5.00 format, or an 8-bit code page,
// which changes how hex(2), hex(7) and hex(1) string bytes are written.
const RegTextCoding Utf16 = RegTextCoding::utf16();
const RegTextCoding Ansi1252 = RegTextCoding::ansi(1252);

// One table row; expected is written without the CRLF, which the loop appends before comparing.
struct LineCase {
    std::string name;
    RegValueData value;
    RegTextCoding coding;
    std::string_view expected;
};

} // namespace

TEST(RegValueLine, WritesEachTypeInItsExactForm)
{
    // An empty name is written as @. The DWORD bytes 78,56,34,12 are read little-endian as
    // 12345678. Any type without a form of its own uses hex(n) with the type number in lowercase
    // hex, so REG_QWORD is hex(b) and 0xffff0007 is hex(ffff0007).
    const LineCase cases[] = {
        {"", string(REG_SZ, u"default value\0"sv), Utf16, "@=\"default value\""},
        {"Path", string(REG_SZ, u"C:\\Program Files\\Kv \"Test\"\\app.exe\0"sv), Utf16,
         R"("Path"="C:\\Program Files\\Kv \"Test\"\\app.exe")"},
        {"we\"ird\\name", string(REG_SZ, u"v\0"sv), Utf16, R"("we\"ird\\name"="v")"},
        {"line\r\nbreak", string(REG_SZ, u"a\nb\rc\td\0"sv), Utf16, "\"line\\r\\nbreak\"=\"a\\nb\\rc\td\""},
        {"Empty", string(REG_SZ, u"\0"sv), Utf16, R"("Empty"="")"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         string(REG_SZ, u"\u20ac\0"sv), Ansi1252,
         "\"Gr\xC3\xBC\xC3\x9F"
         "e\"=\"\xE2\x82\xAC\""},
        // A string that its string form would not give back is written as hex(1).
        {"Embedded", string(REG_SZ, u"A\0B\0"sv), Utf16, R"("Embedded"=hex(1):41,00,00,00,42,00,00,00)"},
        {"OddLen", {REG_SZ, {0x41, 0x00, 0x00, 0x00, 0x00}}, Utf16, R"("OddLen"=hex(1):41,00,00,00,00)"},
        {"NoTerm", string(REG_SZ, u"AB"sv), Utf16, R"("NoTerm"=hex(1):41,00,42,00)"},
        {"Nothing", {REG_SZ, {}}, Utf16, R"("Nothing"=hex(1):)"},
        {"Dword", {REG_DWORD, {0x78, 0x56, 0x34, 0x12}}, Ansi1252, R"("Dword"=dword:12345678)"},
        {"ShortDword", {REG_DWORD, {0x01, 0x02}}, Utf16, R"("ShortDword"=hex(4):01,02)"},
        {"Bin3", {REG_BINARY, {0x0a, 0x0b, 0x0c}}, Utf16, R"("Bin3"=hex:0a,0b,0c)"},
        {"BAD_EDID", {REG_BINARY, {}}, Utf16, R"("BAD_EDID"=hex:)"},
        {"Qword", {REG_QWORD, {8, 7, 6, 5, 4, 3, 2, 1}}, Ansi1252, R"("Qword"=hex(b):08,07,06,05,04,03,02,01)"},
        {"BigEndian", {REG_DWORD_BIG_ENDIAN, {1, 2, 3, 4}}, Utf16, R"("BigEndian"=hex(5):01,02,03,04)"},
        {"None", {REG_NONE, {1, 2}}, Utf16, R"("None"=hex(0):01,02)"},
        {"", {0xffff0007, {3, 0, 0, 0}}, Utf16, R"(@=hex(ffff0007):03,00,00,00)"},
        // In an 8-bit file the string types' bytes are text in its code page, terminators included;
        // what the code page cannot hold is '?', a character standing for an undefined byte is it.
        {"Expand", string(REG_EXPAND_SZ, u"%A%\u00df\u20ac\u0081\0"sv), Ansi1252,
         R"("Expand"=hex(2):25,41,25,df,80,81,00)"},
        {"Expand", string(REG_EXPAND_SZ, u"\u65e5\u672c\0"sv), Ansi1252, R"("Expand"=hex(2):3f,3f,00)"},
        {"Expand", string(REG_EXPAND_SZ, u"\u65e5\u672c\0"sv), RegTextCoding::ansi(932),
         R"("Expand"=hex(2):93,fa,96,7b,00)"},
        {"Expand", string(REG_EXPAND_SZ, u"\u00df\0"sv), RegTextCoding::utf8(), R"("Expand"=hex(2):c3,9f,00)"},
        {"Expand", string(REG_EXPAND_SZ, u"%A%\0"sv), Utf16, R"("Expand"=hex(2):25,00,41,00,25,00,00,00)"},
        {"Multi", string(REG_MULTI_SZ, u"a\0b\0\0"sv), Ansi1252, R"("Multi"=hex(7):61,00,62,00,00)"},
        {"NoTerm", string(REG_SZ, u"AB"sv), Ansi1252, R"("NoTerm"=hex(1):41,42)"},
        // Odd-length string data cannot be 8-bit text: its last byte becomes a character of its own.
        {"Odd", {REG_SZ, {0x41, 0x00, 0xe9}}, Ansi1252, R"("Odd"=hex(1):41,e9)"},
    };
    // The expected text is streamed with each failure so the message shows which row failed.
    for (const LineCase& c : cases)
        EXPECT_EQ(regValueLine(c.name, c.value, c.coding), std::string(c.expected) + "\r\n") << c.expected;
}

TEST(RegValueLine, WrapsHexLikeThePlatformEditor)
{
    // Bytes 00 to 27 hex (0 to 39). After "Bin40"=hex: the first line holds 22 of them (00 to 15),
    // and the two-space continuation line holds the remaining 18.
    std::vector<std::uint8_t> bin40(40);
    for (std::size_t i = 0; i < bin40.size(); ++i)
        bin40[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(regValueLine("Bin40", {REG_BINARY, bin40}, Utf16),
              "\"Bin40\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
              "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27\r\n");

    // The count starts with the name and keyword; continuation lines carry 25 bytes each.
    const std::string line =
        regValueLine(std::string(70, 'n'), {0xffff0007, std::vector<std::uint8_t>(60, 0xab)}, Utf16);
    // A 72-character quoted name plus =hex(ffff0007): leaves room for only one byte before the
    // backslash.
    const std::string first = "\"" + std::string(70, 'n') + "\"=hex(ffff0007):ab,\\\r\n";
    ASSERT_EQ(line.substr(0, first.size()), first);
    std::size_t lines = 0;
    // Splits the output at each CRLF; end + 2 steps past the pair. The output always ends in CRLF,
    // so start reaches size exactly after the last line.
    for (std::size_t start = 0; start < line.size(); ++lines) {
        const std::size_t end = line.find("\r\n", start);
        const std::string_view text = std::string_view(line).substr(start, end - start);
        if (lines > 0) {
            EXPECT_TRUE(text.starts_with("  ab,")) << text;
            // A full continuation line is 2 spaces plus 25 three-character "ab," groups plus the
            // backslash: 78 characters.
            EXPECT_LE(text.size(), 80u) << text;
        }
        start = end + 2;
    }
    EXPECT_EQ(lines, 4u); // 1 byte, 25, 25 and the last 9
}

TEST(RegValueLine, CountsNonAsciiNamesInUtf16Units)
{
    // 11 characters of name, 22 bytes of UTF-8: the wrap comes where 11 ASCII characters would put it.
    const std::string name = "\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87\xD0\x9A\xD0\xBB\xD1\x8E";
    const std::string ascii(11, 'k');
    const std::vector<std::uint8_t> bytes(30, 1);
    const std::string wide = regValueLine(name, {REG_BINARY, bytes}, Utf16);
    const std::string narrow = regValueLine(ascii, {REG_BINARY, bytes}, Utf16);
    // Comparing from the = onward drops the two names, which differ, and leaves the data and its
    // line breaks, which must match.
    EXPECT_EQ(wide.substr(wide.find('=')), narrow.substr(narrow.find('=')));
}
