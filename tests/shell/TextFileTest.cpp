/*
 * Checks that decodeTextFile turns file bytes into text with LF line ends, together with a format
 * that records the encoding and the kind of line end, and that encodeTextFile turns them back into
 * the same bytes. A leading mark selects UTF-8 with mark or UTF-16 little-endian. CRLF is assumed
 * when the file has no line end to go by. withLineBreaks turns CR and CRLF into LF for display.
 */
#include "shell/TextFile.h"
#include "shell/DisplayText.h"

#include <gtest/gtest.h>

using namespace kestrova::shell;
using Encoding = TextFormat::Encoding;

TEST(TextFileTest, AFileKeepsItsEncodingAndLineEnds)
{
    const struct {
        std::string bytes;
        std::u16string text;
        Encoding encoding;
        bool crlf;
    } cases[] = {
        {"[ClassKey]\r\n{1}=1\r\n", u"[ClassKey]\n{1}=1\n", Encoding::Utf8, true},
        {"one\ntwo\n", u"one\ntwo\n", Encoding::Utf8, false},
        {"\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F\r\n", u"gr\u00FC\u00DF\n", Encoding::Utf8WithMark, true},
        {std::string("\xFF\xFE"
                     "R\0E\0G\0\r\0\n\0",
                     12),
         u"REG\n", Encoding::Utf16LittleEndian, true},
        {"one line", u"one line", Encoding::Utf8, true},
        {"", u"", Encoding::Utf8, true},
        {"lone\rreturn\n", u"lone\rreturn\n", Encoding::Utf8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const TextFileContent content = decodeTextFile(c.bytes);
        EXPECT_TRUE(content.text == c.text);
        EXPECT_EQ(content.format.encoding, c.encoding);
        EXPECT_EQ(content.format.crlf, c.crlf);
        EXPECT_EQ(encodeTextFile(content.text, content.format), c.bytes) << "saved unchanged, the bytes are the same";
    }
}

TEST(TextFileTest, NewLinesTakeTheFilesKindOfLineEnd)
{
    EXPECT_EQ(encodeTextFile(u"a\nb", decodeTextFile("x\r\n").format), "a\r\nb");
    EXPECT_EQ(encodeTextFile(u"a\nb", decodeTextFile("x\n").format), "a\nb");
    // An empty file gives CRLF.
    EXPECT_EQ(encodeTextFile(u"a\nb", decodeTextFile("").format), "a\r\nb");
}

TEST(DisplayTextTest, ACarriageReturnBreaksTheLine)
{
    EXPECT_EQ(withLineBreaks("one\rtwo"), "one\ntwo");
    EXPECT_EQ(withLineBreaks("one\r\ntwo\r"), "one\ntwo\n");
    EXPECT_EQ(withLineBreaks("one\ntwo"), "one\ntwo");
    EXPECT_EQ(withLineBreaks("\r\r"), "\n\n");
}
