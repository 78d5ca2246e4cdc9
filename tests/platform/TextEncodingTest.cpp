/*
 * Checks the text conversions against fixed inputs: UTF-16 to UTF-8 and back, the UTF-8 validity
 * test, the little-endian byte form of UTF-16, and case-folded order and equality.
 */
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

using namespace kestrova::platform;

TEST(TextEncoding, RoundTripsEveryKindOfText)
{
    // Lone high and low surrogates are included, so the round trip must carry units that are not
    // valid UTF-16 through UTF-8 and back unchanged.
    const std::u16string cases[] = {
        u"", u"plain", u"Gr\u00fc\u00dfe \u20ac", u"\u65e5\u672c", u"\U0001F600 smile",
        std::u16string(1, char16_t(0xD800)) + u"lone", u"x" + std::u16string(1, char16_t(0xDC00)),
    };
    for (const auto& text : cases)
        EXPECT_EQ(toUtf16(toUtf8(text)), text);
}

TEST(TextEncoding, InvalidUtf8BytesAreKeptAsUnits)
{
    // A byte that does not start valid UTF-8 becomes one unit of the same value, so 0xE9 gives
    // U+00E9.
    EXPECT_EQ(toUtf16("a\xe9z"), u"a\u00e9z");
    EXPECT_EQ(toUtf16("\xc3"), u"\u00c3");
}

TEST(TextEncoding, TellsValidUtf8)
{
    const struct {
        std::string_view text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"lone \xED\xA0\x80 surrogate", true}, // as toUtf8 writes it
        {"caf\xE9", false},                      // 1252 text
        {"\xC3", false},                         // cut off
        {"\xC0\xAF", false},                    // overlong
        {"\xF5\x80\x80\x80", false},            // beyond U+10FFFF
        {"\x80", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isUtf8(c.text), c.valid) << c.text;
}

TEST(TextEncoding, BytesAreLittleEndianUnits)
{
    const auto bytes = bytesFromUtf16(u"A\u20ac");
    // Each unit is stored low byte first: 'A' gives 0x41 0x00 and U+20AC gives 0xAC 0x20.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x41, 0x00, 0xAC, 0x20}));
    const std::uint8_t odd[] = {0x41, 0x00, 0x42};
    // The unpaired last byte is dropped.
    EXPECT_EQ(utf16FromBytes(odd), u"A");
}

TEST(TextEncoding, FoldedOrderPutsUnderscoreAndBracketBeforeLetters)
{
    EXPECT_LT(compareFolded(u"_autodetect", u"ANSI_X3.4-1968"), 0);
    EXPECT_LT(compareFolded(u"[]", u"_x"), 0);
    EXPECT_LT(compareFolded(u"A", u"a.b c"), 0);
    EXPECT_EQ(compareFolded(u"Zed", u"zED"), 0);
    EXPECT_LT(compareFolded(u"zed", u"zed2"), 0);
    EXPECT_TRUE(equalFolded(u"\u041a\u043b\u044e\u0447", u"\u043a\u043b\u044e\u0447"));
}
