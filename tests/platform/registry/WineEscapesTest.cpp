#include "platform/registry/WineEscapes.h"

#include <gtest/gtest.h>

using namespace kestrova::platform;
using namespace std::string_literals;

namespace {

std::string escaped(std::u16string_view units, EscapeContext context = EscapeContext::Quoted)
{
    std::string out;
    appendEscapedWineText(out, units, context);
    return out;
}

std::u16string unescaped(std::string_view text, char delimiter = '"')
{
    std::u16string out;
    const std::string closed = std::string(text) + delimiter;
    EXPECT_EQ(unescapeWineText(closed, delimiter, out), closed.size()) << text;
    return out;
}

} // namespace

// Each written form, as the platform writes it (the right column is copied from its files).
TEST(WineEscapes, WritesEachFormAsThePlatformDoes)
{
    const struct {
        std::u16string units;
        std::string written;
    } cases[] = {
        {u"C:\\Program Files\\Kv \"Test\"\\app.exe", R"(C:\\Program Files\\Kv \"Test\"\\app.exe)"},
        {u"we\"ird\\name", R"(we\"ird\\name)"},
        {u"[]", "[]"},
        {u"tab\there\nnewline\x01"
         u"ctl7\x01"
         u"7",
         R"(tab\there\nnewline\1ctl7\0017)"},
        {u"Gr\u00fc\u00dfe \u20ac", R"(Gr\xfc\x00dfe \x20ac)"},
        {u"\u00dcn\u00efc\u00f6d\u00e9 \u20ac \u65e5\u672c", R"(\xdcn\x00efc\x00f6d\xe9 \x20ac \x65e5\x672c)"},
        {u"one\0two\0three\0"s, R"(one\0two\0three\0)"},
        {u"\a\b\t\n\v\f\r\x1b", R"(\a\b\t\n\v\f\r\e)"},
        {u"\x1f"
         u"8\x1f"
         u"7\x02",
         R"(\378\0377\2)"},
        {u"\u00e9F\u00e9g", R"(\x00e9F\xe9g)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escaped(c.units), c.written);
}

TEST(WineEscapes, KeyNamesEscapeBracketsButNotQuotes)
{
    EXPECT_EQ(escaped(u"br[ack]et", EscapeContext::KeyName), R"(br\[ack\]et)");
    EXPECT_EQ(escaped(u"say \"hi\"", EscapeContext::KeyName), R"(say "hi")");
    EXPECT_EQ(escaped(u"\u041a\u043b\u044e\u0447", EscapeContext::KeyName), R"(\x41a\x43b\x44e\x447)");
    EXPECT_EQ(escaped(u"[]", EscapeContext::Quoted), "[]");
}

TEST(WineEscapes, ReadsWhatItWritesForEveryUnit)
{
    std::u16string every;
    for (char32_t unit = 0; unit < 0x10000; unit += (unit < 0x200 ? 1 : 97))
        every += static_cast<char16_t>(unit);
    // Digits after each unit exercise the long forms.
    std::u16string withDigits;
    for (const char16_t unit : every)
        withDigits.append({unit, u'7', unit, u'f', unit, u'x'});
    for (const auto context : {EscapeContext::Quoted, EscapeContext::KeyName}) {
        const char delimiter = context == EscapeContext::Quoted ? '"' : ']';
        EXPECT_EQ(unescaped(escaped(withDigits, context), delimiter), withDigits);
    }
}

TEST(WineEscapes, ReadingRules)
{
    EXPECT_EQ(unescaped(R"(\xdfe)"), u"\u0dfe"); // up to four digits, greedily
    EXPECT_EQ(unescaped(R"(\x00dfe)"), u"\u00dfe");
    EXPECT_EQ(unescaped(R"(\0017)"), u"\x01"
                                     u"7"); // octal up to three digits
    EXPECT_EQ(unescaped(R"(\101\7)"), u"A\a");
    EXPECT_EQ(unescaped(R"(\q\[\]\"\\)"), u"q[]\"\\"); // unknown escape: the character itself
    EXPECT_EQ(unescaped(R"(\xg)"), u"xg");             // \x without digits
    EXPECT_EQ(unescaped("Gr\xc3\xbc\xc3\x9f"
                        "e"),
              u"Gr\u00fc\u00dfe");                           // raw bytes are UTF-8
    EXPECT_EQ(unescaped("\xf0\x9f\x98\x80"), u"\U0001F600"); // two surrogate units
    EXPECT_EQ(unescaped("\\\xc3\xa9"), u"\u00e9");
    EXPECT_EQ(unescaped("bad\xff"), u"bad"); // invalid UTF-8 dropped, as the platform drops it
}

TEST(WineEscapes, StopsAtTheFirstUnescapedDelimiter)
{
    std::u16string out = u"kept";
    EXPECT_EQ(unescapeWineText(R"(a\"b"=rest)", '"', out), 5u);
    EXPECT_EQ(out, u"kepta\"b");
    for (const std::string_view open : {"abc", "abc\\\"", "abc\\", "\\x12"}) {
        std::u16string untouched = u"kept";
        EXPECT_EQ(unescapeWineText(open, '"', untouched), std::string_view::npos) << open;
        EXPECT_EQ(untouched, u"kept");
    }
}

// Plain text is copied in runs as far as the output block has room, both ways: runs that end just
// before, at and after the block's end, followed by each kind of thing that stops a run.
TEST(WineEscapes, PlainRunsOfAnyLengthMeetWhatFollowsThem)
{
    const struct {
        const char* what;
        std::string text;
        std::u16string units;
    } stoppers[] = {
        {"an escape", R"(\x41\\)", u"A\\"},
        {"UTF-8", "\xc3\xa9", u"\u00e9"},
        {"an escaped quote", R"(\")", u"\""},
        {"a raw control", "\t\x01", u"\t\x01"},
    };
    for (const auto& [delimiter, other] : {std::pair{'"', ']'}, std::pair{']', '"'}}) {
        for (std::size_t length = 500; length <= 520; ++length) {
            for (const auto& stopper : stoppers) {
                // The other context's delimiter stands for itself.
                const std::string text = std::string(length, 'p') + stopper.text + other + std::string(600, 'q');
                const std::u16string units = std::u16string(length, u'p') + stopper.units +
                                             static_cast<char16_t>(other) + std::u16string(600, u'q');
                EXPECT_EQ(unescaped(text, delimiter), units) << stopper.what << " after " << length;
                const auto context = delimiter == '"' ? EscapeContext::Quoted : EscapeContext::KeyName;
                EXPECT_EQ(unescaped(escaped(units, context), delimiter), units) << stopper.what << " after " << length;
            }
        }
    }
}
