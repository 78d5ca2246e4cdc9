#include "platform/regedit/AnsiCodePage.h"

#include <gtest/gtest.h>

using namespace kestrova::platform;

// Each ANSI code page a prefix may name, with text of its script and that text's bytes in it
// (taken from the code pages' published tables).
TEST(AnsiCodePage, EveryCodePageAPrefixMayNameConvertsBothWays)
{
    const struct {
        unsigned codePage;
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {874, u"\u0e01\u0e59", "\xA1\xF9"},
        {932, u"\u65e5\u672c\uff71", "\x93\xFA\x96\x7B\xB1"},
        {936, u"\u4e2d\u6587", "\xD6\xD0\xCE\xC4"},
        {949, u"\ud55c\uad6d", "\xC7\xD1\xB1\xB9"},
        {950, u"\u4e2d\u6587", "\xA4\xA4\xA4\xE5"},
        {1250, u"\u0141\u00f3d\u017a", "\xA3\xF3" "d\x9F"},
        {1251, u"\u041a\u043b\u044e\u0447", "\xCA\xEB\xFE\xF7"},
        {1252, u"\u20ac\u00e9\u201c", "\x80\xE9\x93"},
        {1253, u"\u03a9\u03bc\u03ad\u03b3\u03b1", "\xD9\xEC\xDD\xE3\xE1"},
        {1254, u"\u011f\u00fc\u015f", "\xF0\xFC\xFE"},
        {1255, u"\u05e9\u05dc\u05d5\u05dd", "\xF9\xEC\xE5\xED"},
        {1256, u"\u0639\u0631\u0628\u064a", "\xDA\xD1\xC8\xED"},
        {1257, u"\u0105\u010d\u0119", "\xE0\xE8\xE6"},
        {1258, u"\u0111\u01af", "\xF0\xDD"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(isKnownAnsiCodePage(c.codePage)) << c.codePage;
        EXPECT_EQ(encodeAnsi(u"a " + c.text, c.codePage), "a " + c.bytes) << c.codePage;
        EXPECT_EQ(decodeAnsi("a " + c.bytes, c.codePage), u"a " + c.text) << c.codePage;
    }
    for (const unsigned unknown : {0u, 437u, 1200u, 1259u, 65001u})
        EXPECT_FALSE(isKnownAnsiCodePage(unknown)) << unknown;
}

TEST(AnsiCodePage, UndefinedBytesStandForThemselvesAndMissingCharactersBecomeQuestionMarks)
{
    // 81, 8D, 8F, 90 and 9D are undefined in 1252: each reads as the character of its value and
    // is written back as that byte.
    const std::string undefined = "\x81\x8D\x8F\x90\x9D";
    const std::u16string read = decodeAnsi(undefined, 1252);
    EXPECT_EQ(read, u"\u0081\u008d\u008f\u0090\u009d");
    EXPECT_EQ(encodeAnsi(read, 1252), undefined);
    // A lead byte of 932 with no second byte at the end of the text.
    EXPECT_EQ(decodeAnsi("a\x93", 932), u"a\u0093");
    // Characters the code page lacks, a surrogate pair as one, a lone surrogate as one.
    EXPECT_EQ(encodeAnsi(u"\u65e5x\U0001F600y\xD800z", 1252), "?x?y?z");
    EXPECT_EQ(encodeAnsi(u"\u0080", 1252), "?") << "U+0080 is not the character of byte 80 in 1252";
}

// 1255 and 1258 hold a character back until they know no combining mark follows it: the last
// character of the text, and the one before a byte that cannot be read, are still there.
TEST(AnsiCodePage, NoCharacterIsHeldBackAtTheEndOrBeforeAnUnreadableByte)
{
    EXPECT_EQ(decodeAnsi("\xF9", 1255), u"\u05e9");
    EXPECT_EQ(decodeAnsi("\xF9\xFF\xF9", 1255), u"\u05e9\u00ff\u05e9") << "FF is undefined in 1255";
    EXPECT_EQ(decodeAnsi("a\xF0", 1258), u"a\u0111");
}
