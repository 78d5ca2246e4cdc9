/*
 * Tests how the platform's hive text is read by parseText and written by writeWineRegistry. Most
 * tests parse text into a key tree, look keys and values up with keyAt and valueOf, and then
 * compare the text written back. They check that the platform's own text round-trips byte for byte
 * and that each value form is read to the right type and bytes. They also cover how a key's time
 * is chosen, which written form each value gets, where hex lines wrap, and how sections are merged
 * and ordered. The remaining tests cover the header, loose or CR LF input, and broken UTF-8 and
 * NUL bytes read as the platform reads them.
 */
#include "RegistryTestSupport.h"
#include "VerbatimHives.h"

#include "platform/TextEncoding.h"
#include "platform/registry/Registry.h"
#include "platform/registry/WineRegistryWriter.h"

#include <cctype>
#include <gtest/gtest.h>

using namespace kestrova::platform;
using namespace kestrova::platform::testing;
using namespace std::string_literals;

namespace {

// Header prepended by hive(); bodies built by hand start with a blank line before each key line,
// as the platform separates sections.
constexpr std::string_view kHeader = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n"
                                     "#arch=win64\n";

// The body supplies its own leading blank line, so header and body join with no separator added
// here.
std::string hive(std::string_view body)
{
    return std::string(kHeader) + std::string(body);
}

// Walks from the root one name at a time. Once a step misses, key stays null for the rest of the
// path, so a missing key anywhere gives null instead of dereferencing it.
KeyPtr keyAt(const ParsedText& parsed, std::initializer_list<std::u16string_view> path)
{
    KeyPtr key = parsed.root;
    for (const auto name : path) {
        key = key ? key->findSubkey(name) : nullptr;
    }
    return key;
}

// Copies the type and bytes into a RegValueData so results compare with ==. A missing key or value
// yields type 0xDEAD with no data, which no expectation in this file uses, so a failed lookup
// fails the comparison instead of passing as an empty value.
RegValueData valueOf(const KeyPtr& key, std::u16string_view name)
{
    const RegistryValue* value = key ? key->findValue(name) : nullptr;
    if (!value)
        return {0xDEAD, {}};
    return {value->type(), {value->data().begin(), value->data().end()}};
}

// The text written for one value of the given name, type and data.
std::string writtenValue(std::u16string_view name, std::uint32_t type, std::vector<std::uint8_t> data)
{
    // The fixed time makes the root's key lines known text. An unnamed root with no subkeys is
    // written as [], so the output is those two lines followed by the value line.
    RegistryKey root(u"", 0x1dd8a7aa6d97954);
    root.setValue(name, type, data);
    // With an empty header, the text begins directly with the blank line before the root's key
    // line.
    const std::string text = writeWineRegistry("", root);
    const std::string keyLines = "\n[] 1797108728\n#time=1dd8a7aa6d97954\n";
    EXPECT_TRUE(text.starts_with(keyLines)) << text;
    // Everything after the two key lines is this one value's text, newline included, for example
    // "\"v\"=\"abc\"\n".
    return text.substr(keyLines.size());
}

// The bytes of written hex text, read pair by pair past the commas and line breaks.
std::vector<std::uint8_t> hexBytes(std::string_view text)
{
    // Finds each hex digit and takes it with the next character as one byte, then skips past both.
    // Commas, backslashes, spaces and newlines are passed over, so "0a,\\\n  0b" gives {0x0a,
    // 0x0b}. The i + 1 bound keeps a lone last character from being read.
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (std::isxdigit(static_cast<unsigned char>(text[i]))) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
            ++i;
        }
    }
    return bytes;
}

} // namespace

// Parsing and rewriting must reproduce every byte: key and value order, hex wrapping, escapes,
// times and the omitted parent keys must all match the platform.
TEST(WineRegistryFormat, PlatformWrittenTextComesBackByteForByte)
{
    EXPECT_EQ(roundTrip(kVerbatimUserHive), kVerbatimUserHive);
}

TEST(WineRegistryFormat, ReadsEveryValueForm)
{
    const auto parsed = parseText(kVerbatimUserHive);
    ASSERT_TRUE(parsed) << parsed.error().describe();
    const KeyPtr forms = keyAt(parsed.value(), {u"Software", u"KvForms"});
    // Lower- and upper-case spellings of the path still find the keys, so lookups ignore case.
    const KeyPtr test = keyAt(parsed.value(), {u"software", u"KVTEST"});
    const KeyPtr escapes = keyAt(parsed.value(), {u"Software", u"KvEsc"});
    ASSERT_TRUE(forms && test && escapes);

    // @ in the text is the unnamed value, found here under the empty name.
    EXPECT_EQ(valueOf(forms, u""), (RegValueData{REG_SZ, storedString(u"lnkfile")}));
    // hex: with no digits gives REG_BINARY with zero bytes, not a failed value.
    EXPECT_EQ(valueOf(forms, u"BAD_EDID"), (RegValueData{REG_BINARY, {}}));
    EXPECT_EQ(valueOf(forms, u"BigEndian"), (RegValueData{REG_DWORD_BIG_ENDIAN, {1, 2, 3, 4}}));
    // dword: text is most significant digit first, but the stored bytes are little-endian:
    // 00000010 becomes 10,00,00,00.
    EXPECT_EQ(valueOf(forms, u"BitLength"), (RegValueData{REG_DWORD, {0x10, 0, 0, 0}}));
    EXPECT_EQ(valueOf(forms, u"Dll"), (RegValueData{REG_MULTI_SZ, storedString(u"cryptnet.dll\0"s)}));
    EXPECT_EQ(valueOf(forms, u"Multi"), (RegValueData{REG_MULTI_SZ, storedString(u"one\0two\0three\0"s)}));
    EXPECT_EQ(valueOf(forms, u"None"), (RegValueData{REG_NONE, {1, 2}}));
    EXPECT_EQ(valueOf(forms, u"ProgramFilesPath"), (RegValueData{REG_EXPAND_SZ, storedString(u"%ProgramFiles%")}));
    EXPECT_EQ(valueOf(forms, u"Qword"), (RegValueData{REG_QWORD, {8, 7, 6, 5, 4, 3, 2, 1}}));
    const auto hardwareId = bytesFromUtf16(u"root\\winebus\0\0C:\\windows\\inf"s);
    EXPECT_EQ(valueOf(forms, u"HardwareId"), (RegValueData{REG_MULTI_SZ, hardwareId}));
    // A type number beyond the standard ones, such as ffff0007 from hex(ffff0007), is kept exactly
    // as written.
    EXPECT_EQ(valueOf(keyAt(parsed.value(), {u"Software", u"KvForms", u"Properties"}), u""),
              (RegValueData{0xffff0007, {3, 0, 0, 0}}));
    // 12345678 is stored as 78,56,34,12.
    EXPECT_EQ(valueOf(test, u"Dword"), (RegValueData{REG_DWORD, {0x78, 0x56, 0x34, 0x12}}));
    // Bin40 spans a continuation line in the hive. Forty bytes ending in 0x27 show that the second
    // line was joined on.
    EXPECT_EQ(valueOf(test, u"Bin40").data.size(), 40u);
    EXPECT_EQ(valueOf(test, u"Bin40").data[39], 0x27);

    // \0 inside a quoted REG_SZ is kept as a NUL unit in the middle of the string.
    EXPECT_EQ(valueOf(escapes, u"Embedded"), (RegValueData{REG_SZ, storedString(u"A\0B"s)}));
    // Value names are unescaped the same way as data, so the text we\"ird\\name names the value
    // we"ird\name.
    EXPECT_EQ(valueOf(escapes, u"we\"ird\\name"), (RegValueData{REG_SZ, storedString(u"v")}));
    EXPECT_EQ(valueOf(escapes, u"Gr\u00fc\u00dfe \u20ac"),
              (RegValueData{REG_SZ, storedString(u"\u00dcn\u00efc\u00f6d\u00e9 \u20ac \u65e5\u672c")}));
    EXPECT_EQ(valueOf(escapes, u"Path"),
              (RegValueData{REG_SZ, storedString(u"C:\\Program Files\\Kv \"Test\"\\app.exe")}));
}

TEST(WineRegistryFormat, ReadsKeyNamesTimesClassAndLink)
{
    const auto parsed = parseText(kVerbatimUserHive);
    ASSERT_TRUE(parsed);
    // The escaped \[ and \] on the key line are read back as plain brackets.
    EXPECT_TRUE(keyAt(parsed.value(), {u"Software", u"KvEsc", u"br[ack]et"}));
    // In the hive this name is written with \x escapes, and the lookup here passes the units in
    // another case.
    const KeyPtr russian = keyAt(parsed.value(), {u"Software", u"KvEsc", u"\u043a\u043b\u044e\u0447"});
    ASSERT_TRUE(russian);
    EXPECT_EQ(russian->name(), u"\u041a\u043b\u044e\u0447"); // stored case kept, found by any case
    ASSERT_TRUE(russian->keyClass());
    EXPECT_EQ(*russian->keyClass(), u"MyClass");
    // Names containing #, ? and &, and a last name that is only #, are read as plain key names
    // from within the brackets.
    EXPECT_TRUE(
        keyAt(parsed.value(),
              {u"System", u"CurrentControlSet", u"Control", u"DeviceClasses", u"{378DE44C-56EF-11D1-BC8C-00A0C91405DD}",
               u"##?#hid#vid_845e&pid_0001#0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd}", u"#"}));

    // #link marks the key itself as a link, while its value keeps the REG_LINK type that hex(6)
    // gives it.
    const KeyPtr link = keyAt(parsed.value(), {u"Software", u"Classes", u"Wow6432Node", u"TypeLib"});
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isLink());
    EXPECT_EQ(valueOf(link, u"SymbolicLinkValue"),
              (RegValueData{REG_LINK, bytesFromUtf16(u"\\Registry\\Machine\\Software\\Classes\\TypeLib")}));
    // The #time line, not the seconds on the key line, sets the write time.
    EXPECT_EQ(link->lastWriteTime(), 0x1dd8a7aa443e166u);

    // Implied parents exist without a line of their own and are not links.
    const KeyPtr software = keyAt(parsed.value(), {u"Software"});
    ASSERT_TRUE(software);
    EXPECT_TRUE(software->values().empty());
    EXPECT_FALSE(software->isLink());
}

TEST(WineRegistryFormat, TimeComesFromTimeLineElseKeyLineElseLoad)
{
    // The load time is used only for a key that has neither a #time line nor seconds on its key
    // line.
    constexpr FileTime kLoadTime = 0x1d000000000000;
    const auto parsed = parseText(hive("\n[WithBoth] 1\n#time=1dd8a7aa6d97954\n"
                                       "\n[NumberOnly] 1797108728\n"
                                       "\n[Neither]\n"),
                                  kLoadTime);
    ASSERT_TRUE(parsed);
    // #time wins even though this key line says 1.
    EXPECT_EQ(keyAt(parsed.value(), {u"WithBoth"})->lastWriteTime(), 0x1dd8a7aa6d97954u);
    // With seconds alone, (1797108728 + 11644473600) * 10000000 converts the key-line seconds to
    // FileTime ticks.
    EXPECT_EQ(keyAt(parsed.value(), {u"NumberOnly"})->lastWriteTime(), (1797108728ull + 11644473600ull) * 10000000ull);
    EXPECT_EQ(keyAt(parsed.value(), {u"Neither"})->lastWriteTime(), kLoadTime);
}

TEST(WineRegistryFormat, KeyLinesCarryTheSecondsOfTheirTime)
{
    // Key-line seconds are the time's whole seconds with the fraction dropped. The last two times
    // differ only below a second, so both write 1797109041. A time of exactly 11644473600 seconds
    // of ticks writes 0.
    const struct {
        FileTime time;
        std::string lines;
    } cases[] = {
        {0x1dd8a7aa6d97954, "[] 1797108728\n#time=1dd8a7aa6d97954\n"},
        {0x1dd8a7aa76b720a, "[] 1797108729\n#time=1dd8a7aa76b720a\n"},
        {0x1dd8a7b61efecbe, "[] 1797109041\n#time=1dd8a7b61efecbe\n"},
        {0x1dd8a7b61efed04, "[] 1797109041\n#time=1dd8a7b61efed04\n"},
        {(11644473600ull) * 10000000ull, "[] 0\n#time=19db1ded53e8000\n"},
    };
    for (const auto& c : cases) {
        RegistryKey root(u"", c.time);
        EXPECT_EQ(writeWineRegistry("", root), "\n" + c.lines);
    }
    // Times the platform never writes still read back as the same time.
    for (const FileTime time : {FileTime{0}, FileTime{5}, FileTime{0x100000000}, ~FileTime{0}}) {
        RegistryKey root(u"", time);
        const auto parsed = parseText(hive(writeWineRegistry("", root)));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->root->lastWriteTime(), time);
    }
}

TEST(WineRegistryFormat, StringFormOnlyForTerminatedStrings)
{
    // A quoted form needs data of even length whose last UTF-16 unit is NUL. {0x41,0,0,1} ends in
    // unit 0x0100 and {0x41,0,0,0,0} has odd length, so both fall back to hex(1). dword: needs
    // exactly four bytes. REG_LINK is written as hex(6) even when terminated, and REG_BINARY is
    // written hex: with no type number.
    const struct {
        std::uint32_t type;
        std::vector<std::uint8_t> data;
        std::string written;
    } cases[] = {
        {REG_SZ, storedString(u"abc"), "\"v\"=\"abc\"\n"},
        {REG_SZ, {0, 0}, "\"v\"=\"\"\n"},
        {REG_SZ, {}, "\"v\"=hex(1):\n"},
        {REG_SZ, {0x41, 0, 0x42, 0}, "\"v\"=hex(1):41,00,42,00\n"},
        {REG_SZ, {0x41, 0, 0, 0, 0}, "\"v\"=hex(1):41,00,00,00,00\n"},
        {REG_SZ, {0x41, 0, 0, 1}, "\"v\"=hex(1):41,00,00,01\n"},
        {REG_EXPAND_SZ, storedString(u"%a%"), "\"v\"=str(2):\"%a%\"\n"},
        {REG_EXPAND_SZ, {0x25, 0}, "\"v\"=hex(2):25,00\n"},
        {REG_MULTI_SZ, storedString(u"a\0b\0"s), "\"v\"=str(7):\"a\\0b\\0\"\n"},
        {REG_MULTI_SZ, {0x61, 0, 0, 0, 0x62, 0}, "\"v\"=hex(7):61,00,00,00,62,00\n"},
        {REG_LINK, storedString(u"\\x"), "\"v\"=hex(6):5c,00,78,00,00,00\n"},
        {REG_DWORD, {0x78, 0x56, 0x34, 0x12}, "\"v\"=dword:12345678\n"},
        {REG_DWORD, {1, 2}, "\"v\"=hex(4):01,02\n"},
        {REG_DWORD, {1, 2, 3, 4, 5}, "\"v\"=hex(4):01,02,03,04,05\n"},
        {REG_DWORD_BIG_ENDIAN, {1, 2, 3, 4}, "\"v\"=hex(5):01,02,03,04\n"},
        {REG_BINARY, {0xab}, "\"v\"=hex:ab\n"},
        {REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, "\"v\"=hex(b):01,00,00,00,00,00,00,00\n"},
        {0x11, {}, "\"v\"=hex(11):\n"},
        {0xffff0012, {1}, "\"v\"=hex(ffff0012):01\n"},
    };
    for (const auto& c : cases) {
        const std::string written = writtenValue(u"v", c.type, c.data);
        EXPECT_EQ(written, c.written);
        // Each written line must parse back to the same type and bytes, so the hex fallback loses
        // nothing.
        const auto parsed = parseText(hive("\n[k]\n" + written));
        ASSERT_TRUE(parsed) << parsed.error().describe();
        EXPECT_EQ(valueOf(keyAt(parsed.value(), {u"k"}), u"v"), (RegValueData{c.type, c.data})) << c.written;
    }
}

// Lines break after a byte and its comma once they hold more than 76 characters; continuation
// lines start with two spaces, so they carry 25 bytes. Checked here by counting, not by rule.
TEST(WineRegistryFormat, HexLinesWrapAsThePlatformWrapsThem)
{
    // Sizes that end a line exactly, as well as ones that do not.
    for (const std::size_t size : {0, 1, 24, 25, 50, 51, 200, 256})
        for (std::size_t nameLength = 0; nameLength <= 90; nameLength += 1) {
            const std::u16string name(nameLength, u'n');
            std::vector<std::uint8_t> data(size);
            for (std::size_t i = 0; i < data.size(); ++i)
                data[i] = static_cast<std::uint8_t>(i * 7);
            const std::string written = writtenValue(name, REG_BINARY, data);
            // An empty name is the default value, written @ rather than as a quoted name.
            const std::string prefix = nameLength == 0 ? "@=hex:" : "\"" + std::string(nameLength, 'n') + "\"=hex:";
            ASSERT_TRUE(written.starts_with(prefix));

            std::size_t bytesSeen = 0;
            std::size_t lineStart = 0;
            // Walks the value text a line at a time. The text ends in a newline, so the last find
            // lands on it and lineStart then passes the end.
            for (int line = 0; lineStart < written.size(); ++line) {
                const std::size_t end = written.find('\n', lineStart);
                const std::string text = written.substr(lineStart, end - lineStart);
                // Bytes begin after the name prefix on the first line and after the two-space
                // indent on each later line.
                const std::size_t lead = line == 0 ? prefix.size() : 2;
                if (line > 0) {
                    EXPECT_TRUE(text.starts_with("  ") && text[2] != ' ');
                }
                const bool continued = text.ends_with('\\');
                // Each byte takes three characters with its comma, but a line's last byte may have
                // none, hence the +1. For "  01,02,\\" with lead 2, (9 - 2 - 1 + 1) / 3 = 2.
                const std::size_t bytes = (text.size() - lead - (continued ? 1 : 0) + 1) / 3;
                bytesSeen += bytes;
                if (continued) {
                    // The line was broken right after the first comma that took it past 76.
                    EXPECT_GT(lead + 3 * bytes, 76u) << text;
                    if (bytes > 1) {
                        EXPECT_LE(lead + 3 * (bytes - 1), 76u) << text;
                    }
                    if (line > 0) {
                        EXPECT_EQ(bytes, 25u);
                    }
                    // A long name can push the first line past 76 before any byte. Otherwise lead
                    // + 3 * (bytes - 1) <= 76 bounds the line at 76 + 3 + 1 = 80 characters with
                    // the backslash.
                    if (lead <= 76) {
                        EXPECT_LE(text.size(), 80u);
                    }
                }
                lineStart = end + 1;
            }
            // The per-line counts and a digit-level re-read of the bytes must both agree with the
            // data.
            EXPECT_EQ(bytesSeen, data.size());
            EXPECT_EQ(hexBytes(written.substr(prefix.size())), data) << "size " << size << ", name " << nameLength;
        }
    // The widths of the platform's own lines.
    EXPECT_TRUE(
        writtenValue(u"Bin40", REG_BINARY, std::vector<std::uint8_t>(40))
            .starts_with("\"Bin40\"=hex:00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,\\\n  00,"));
}

TEST(WineRegistryFormat, KeysAndValuesComeOutInRegistryOrder)
{
    // Sections out of order, repeated in another case, values unsorted: merged and sorted,
    // the first spelling of a name kept, the later section's values and time winning.
    const std::string early = "#time=1dd8a7aa6d97954\n";
    const std::string late = "#time=1dd8a7b61efecbe\n";
    // Zed first holds "A"="2" and ZED later holds "a"="5", so the merged key keeps the spelling A
    // with the data 5.
    const std::string text = hive("\n[zed2]\n" + early + "\n[Zed]\n" + early +
                                  "\"b\"=\"1\"\n\"A\"=\"2\"\n\"_x\"=\"3\"\n\"[]\"=\"4\"\n"
                                  "\n[a.b c]\n" +
                                  early + "\n[ZED]\n" + late +
                                  "\"a\"=\"5\"\n\"C\"=\"6\"\n"
                                  "\n[_k]\n" +
                                  early + "\n[A]\n" + early);
    // Sections written with no seconds on their key line get them from #time when written back.
    const std::string earlyKey = " 1797108728\n" + early;
    // Names sort as if folded to lower case. '_' (0x5F) sorts before any letter, so _k precedes A,
    // and [] and _x precede A among the values. A name that is a prefix of another comes first, so
    // Zed precedes zed2.
    EXPECT_EQ(roundTrip(text),
              hive("\n[_k]" + earlyKey + "\n[A]" + earlyKey + "\n[a.b c]" + earlyKey + "\n[Zed] 1797109041\n" + late +
                   "\"[]\"=\"4\"\n\"_x\"=\"3\"\n\"A\"=\"5\"\n\"b\"=\"1\"\n\"C\"=\"6\"\n"
                   "\n[zed2]" +
                   earlyKey));
}

TEST(WineRegistryFormat, OnlyKeysWithContentOrNoSubkeysAreWritten)
{
    // Intermediate has only a time and a subkey, so it drops out of the output. Linked and Typed
    // also have subkeys but keep their lines, because #link and #class count as content.
    const std::string text = hive("\n[Intermediate]\n#time=1dd8a7aa6d97954\n"
                                  "\n[Intermediate\\\\Leaf] 1797108728\n#time=1dd8a7aa6d97954\n"
                                  "\n[Linked] 1797108728\n#time=1dd8a7aa6d97954\n#link\n"
                                  "\n[Linked\\\\Below] 1797108728\n#time=1dd8a7aa6d97954\n"
                                  "\n[Typed] 1797108728\n#time=1dd8a7aa6d97954\n#class=\"c\\\"l\"\n"
                                  "\n[Typed\\\\Below] 1797108728\n#time=1dd8a7aa6d97954\n");
    const std::string leaf = "\n[Intermediate\\\\Leaf] 1797108728\n#time=1dd8a7aa6d97954\n";
    EXPECT_EQ(roundTrip(text), hive(leaf + "\n[Linked] 1797108728\n#time=1dd8a7aa6d97954\n#link\n"
                                           "\n[Linked\\\\Below] 1797108728\n#time=1dd8a7aa6d97954\n"
                                           "\n[Typed] 1797108728\n#time=1dd8a7aa6d97954\n#class=\"c\\\"l\"\n"
                                           "\n[Typed\\\\Below] 1797108728\n#time=1dd8a7aa6d97954\n"));
}

TEST(WineRegistryFormat, HeaderIsKeptAsWritten)
{
    // Comment lines, a different #arch and an unknown option in the header come back unchanged.
    const std::string comments = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n"
                                 ";; a comment of our own\n\n#arch=win32\n#other=option\n";
    EXPECT_EQ(roundTrip(comments + "\n[A] 1797108728\n#time=1dd8a7aa6d97954\n"),
              comments + "\n[A] 1797108728\n#time=1dd8a7aa6d97954\n");
    // An empty hive's root has no subkeys, so it is written as [].
    RegistryKey root(u"", 0x1dd8a7aa6d97954);
    // An empty header makes the output just the header text given, then the root key as [].
    EXPECT_EQ(writeWineRegistry(kHeader, root), std::string(kHeader) + "\n[] 1797108728\n#time=1dd8a7aa6d97954\n");
    EXPECT_EQ(roundTrip(writeWineRegistry(kHeader, root)), writeWineRegistry(kHeader, root));
}

TEST(WineRegistryFormat, AcceptsWhatThePlatformAcceptsAndWritesItNormalised)
{
    // This input has blanks around the key line, upper-case #time digits, spaces around =, a short
    // dword and upper-case hex. It also has str: with no type number, continuations that are
    // indented or have a blank after the backslash, a trailing comma, comment and option lines, a
    // CR before LF, and raw UTF-8.
    const auto parsed = parseText(hive("\n  [Loose]   1797108728  \n#time=1DD8A7AA6D97954\n"
                                       "\"spacey\" = \"x\"\n\"short\"=dword:1\n\"upper\"=hex:AB,cd\n"
                                       "\"plain\"=str:\"p\"\n\"cont\"=hex:01,\\\n02,\\  \n    03\n"
                                       "\"trailing\"=hex:01,02,\n; a comment\n#unknown option\n"
                                       "\"crlf\"=\"y\"\r\n"
                                       "\"raw\"=\"Gr\xc3\xbc\xc3\x9f"
                                       "e\"\n"));
    ASSERT_TRUE(parsed) << parsed.error().describe();
    const KeyPtr key = keyAt(parsed.value(), {u"Loose"});
    EXPECT_EQ(valueOf(key, u"spacey"), (RegValueData{REG_SZ, storedString(u"x")}));
    EXPECT_EQ(valueOf(key, u"short"), (RegValueData{REG_DWORD, {1, 0, 0, 0}}));
    EXPECT_EQ(valueOf(key, u"upper"), (RegValueData{REG_BINARY, {0xab, 0xcd}}));
    EXPECT_EQ(valueOf(key, u"plain"), (RegValueData{REG_SZ, storedString(u"p")}));
    EXPECT_EQ(valueOf(key, u"cont"), (RegValueData{REG_BINARY, {1, 2, 3}}));
    EXPECT_EQ(valueOf(key, u"trailing"), (RegValueData{REG_BINARY, {1, 2}}));
    EXPECT_EQ(valueOf(key, u"crlf"), (RegValueData{REG_SZ, storedString(u"y")}));
    EXPECT_EQ(valueOf(key, u"raw"), (RegValueData{REG_SZ, storedString(u"Gr\u00fc\u00dfe")}));
    // Each value comes back in the writer's one form, and the comment and option lines are gone.
    // For example, the dword is padded to eight digits and the hex is lower case on one line. ß
    // becomes \x00df, padded to four digits because the e after it is a hex digit, while ü needs
    // only \xfc.
    EXPECT_EQ(writeWineRegistry("", *key->parent()),
              "\n[Loose] 1797108728\n#time=1dd8a7aa6d97954\n\"cont\"=hex:01,02,03\n\"crlf\"=\"y\"\n"
              "\"plain\"=\"p\"\n\"raw\"=\"Gr\\xfc\\x00dfe\"\n\"short\"=dword:00000001\n\"spacey\"=\"x\"\n"
              "\"trailing\"=hex:01,02\n\"upper\"=hex:ab,cd\n");
}

// A hive whose every line ends in CR LF, its first line included, as an editor on another
// system may leave it, loads as the same hive with LF ends.
TEST(WineRegistryFormat, AHiveWithCrLfOnEveryLineLoads)
{
    const std::string lf = hive("\n[Software\\\\Kv] 1797108728\n#time=1dd8a7aa6d97954\n\"name\"=\"value\"\n"
                                "\"bytes\"=hex:01,\\\n  02\n\n[Software\\\\Kv\\\\Sub] 1797108728\n@=dword:00000007\n");
    std::string crlf;
    for (const char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Confirms that the signature line also carries the CR, so the parse below covers a CR on the
    // header.
    ASSERT_TRUE(crlf.starts_with("WINE REGISTRY Version 2\r\n"));
    const auto parsed = parseText(crlf);
    ASSERT_TRUE(parsed) << parsed.error().describe();
    const KeyPtr key = keyAt(parsed.value(), {u"Software", u"Kv"});
    EXPECT_EQ(valueOf(key, u"name"), (RegValueData{REG_SZ, storedString(u"value")}));
    EXPECT_EQ(valueOf(key, u"bytes"), (RegValueData{REG_BINARY, {1, 2}}));
    EXPECT_EQ(valueOf(keyAt(parsed.value(), {u"Software", u"Kv", u"Sub"}), u""),
              (RegValueData{REG_DWORD, {7, 0, 0, 0}}));
    const auto parsedLf = parseText(lf);
    ASSERT_TRUE(parsedLf);
    // Comparing the written text covers every key and value, not only the three looked up above.
    EXPECT_EQ(writeWineRegistry("", *parsed->root), writeWineRegistry("", *parsedLf->root));
}

// Bytes that are not UTF-8, and NUL bytes, inside quoted text: read as the platform reads them,
// so that a load and a save never change what the platform sees. Each expected line is what the
// platform itself wrote back for the line above it, after loading a copy of a fresh prefix with
// these lines added and saving it.
TEST(WineRegistryFormat, BrokenTextIsReadAsThePlatformReadsIt)
{
    // A well-formed é is kept and written \xe9, or \x00e9 before a hex digit such as B. An emoji
    // becomes the surrogate pair \xd83d\xde00, and an encoded lone surrogate is kept as \xd800.
    // Overlong forms, truncated sequences and code points past the UTF-16 range are dropped. A NUL
    // byte in quoted data gives an empty hex(0): value, and a NUL byte in the name gives no value
    // at all.
    const struct {
        std::string line;
        std::string saved; // "" when the platform makes no value of the line
    } cases[] = {
        {"\"bad1\"=\"A\xff"
         "B\"",
         "\"bad1\"=\"AB\""},
        {"\"bad2\"=\"A\xc3"
         "B\"",
         "\"bad2\"=\"AB\""},
        {"\"bad3\"=\"A\xe2\x82"
         "B\"",
         "\"bad3\"=\"AB\""},
        {"\"bad4\"=\"A\xc3\xa9\xff"
         "B\xc3\"",
         "\"bad4\"=\"A\\x00e9B\""},
        {"\"c0\"=\"A\xc0\x80"
         "B\"",
         "\"c0\"=\"AB\""},
        {"\"e0\"=\"A\xe0\x80\x80"
         "B\"",
         "\"e0\"=\"AB\""},
        {"\"emoji\"=\"A\xf0\x9f\x98\x80"
         "B\"",
         "\"emoji\"=\"A\\xd83d\\xde00B\""},
        {"\"esc\"=\"A\\\xff"
         "B\"",
         "\"esc\"=\"AB\""},
        {"\"f4\"=\"A\xf4\x90\x80\x80"
         "B\"",
         "\"f4\"=\"AB\""},
        {"\"lone\"=\"A\x80"
         "B\"",
         "\"lone\"=\"AB\""},
        {"\"ok\"=\"\xc3\xa9\"", "\"ok\"=\"\\xe9\""},
        {"\"over\"=\"A\xf0\x80\x80\x80"
         "B\"",
         "\"over\"=\"AB\""},
        {"\"surr\"=\"A\xed\xa0\x80"
         "B\"",
         "\"surr\"=\"A\\xd800B\""},
        {"\"trunc4\"=\"A\xf0\x9f\x98"
         "B\"",
         "\"trunc4\"=\"AB\""},
        {"\"twolead\"=\"A\xc3\xc3\xa9"
         "B\"",
         "\"twolead\"=\"A\\x00e9B\""},
        {"\"bad\xff\"=\"name\"", "\"bad\"=\"name\""},
        {std::string("\"nul\"=\"A\0B\"", 11), "\"nul\"=hex(0):"},
        {std::string("\"nul2\"=\"\0\"", 10), "\"nul2\"=hex(0):"},
        {std::string("\"nulend\"=\"AB\0\"", 14), "\"nulend\"=hex(0):"},
        {std::string("\"exp\"=str(2):\"A\0B\"", 19), "\"exp\"=hex(0):"},
        {std::string("\"na\0me\"=\"x\"", 12), ""},
    };
    for (const auto& c : cases) {
        // The line after is read as usual; its name sorts before every name above.
        const std::string body = "\n[Kv] 1797108728\n#time=1dd8a7aa6d97954\n" + c.line + "\n\"!next\"=\"still here\"\n";
        const auto parsed = parseText(hive(body));
        ASSERT_TRUE(parsed) << c.saved << ": " << parsed.error().describe();
        const std::string written = writeWineRegistry("", *parsed->root);
        // The expected text has !next first, then the saved line whenever the platform kept one.
        const std::string expected = "\n[Kv] 1797108728\n#time=1dd8a7aa6d97954\n\"!next\"=\"still here\"\n" +
                                     (c.saved.empty() ? "" : c.saved + "\n");
        EXPECT_EQ(written, expected) << c.saved;
    }
}
