/*
 * Tests the value renderers: renderNumber reads up to four bytes as a little-endian signed 32-bit
 * integer, renderHex writes each byte in uppercase hex without its leading zero and invokes its
 * callback per byte, and renderMultiString splits UTF-16 data at NUL characters, joins items with
 * "; " and yields UTF-8.
 */
#include "system/ValueRendering.h"

#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

using namespace kestrova::system;
using Bytes = std::vector<std::uint8_t>;

TEST(ValueRendering, NumbersFromTheFirstFourBytes)
{
    // Little-endian order makes {0x1A, 0x0E} the value 0x0E1A, which is 3610.
    const struct {
        Bytes bytes;
        std::string text;
    } cases[] = {
        {{}, "0"},
        {{0x01, 0x00, 0x00, 0x00, 0x02, 0x00}, "1"}, // bytes past the fourth are ignored
        {{0xFF, 0xFF, 0xFF, 0xFF}, "-1"},
        {{0x1A, 0x0E}, "3610"}, // missing high bytes are zero
        {{0x00, 0x00, 0x00, 0x80}, "-2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(renderNumber(c.bytes), c.text);
}

TEST(ValueRendering, HexWithoutLeadingZerosYieldingPerByte)
{
    int yields = 0;
    // The three bytes give "1", "A" and "FF", and the callback runs once for each byte.
    EXPECT_EQ(renderHex(Bytes{0x01, 0x0A, 0xFF}, [&] { ++yields; }), "1AFF");
    EXPECT_EQ(yields, 3);
    // With no separators, the bytes give "0", "10", six "0"s and "AB".
    EXPECT_EQ(renderHex(Bytes{0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAB}, [] {}), "010000000AB");
}

TEST(ValueRendering, ListsJoinTheirItemsWhateverTheTerminators)
{
    using kestrova::platform::bytesFromUtf16;
    const struct {
        std::u16string stored;
        std::string text;
    } cases[] = {
        {std::u16string(u"one\0two\0\0", 9), "one; two"},
        {std::u16string(u"one\0two\0", 8), "one; two"},  // without the list's final terminator
        {std::u16string(u"one\0two", 7), "one; two"},    // without any terminator
        {std::u16string(u"a\0\0b\0\0", 6), "a; ; b"},   // an empty item in the middle stays
        {std::u16string(u"\0", 1), ""},
        {u"caf\u00e9", "caf\xc3\xa9"},
    };
    // The last case checks that the UTF-16 é becomes the two UTF-8 bytes C3 A9.
    for (const auto& c : cases)
        EXPECT_EQ(renderMultiString(bytesFromUtf16(c.stored), [] {}), c.text);
}
