// A large hive made the way the platform writes one (keys depth first in registry order, implied
// parents left out, every value form, names with every escape, links and classes), written as
// text directly from pre-escaped pieces, so that reading and writing it back must give the same
// bytes without our writer having produced the input.
#include "RegistryTestSupport.h"

#include "platform/TextEncoding.h"

#include <algorithm>
#include <cinttypes>
#include <gtest/gtest.h>
#include <random>

using namespace kestrova::platform;
using namespace kestrova::platform::testing;

namespace {

// Pairs the UTF-16 name a parse should produce with the escaped text that produces it.
struct Piece {
    std::u16string name; // as stored
    std::string written; // as the file has it (for a value: the whole value line or lines)
};

// Key names with every escape a key name can need, in both cases, and non-ASCII.
const Piece kKeyNames[] = {
    {u"CLSID", "CLSID"},
    {u"{2087C2F4-2CEF-4953-A8AB-66779B670495}", "{2087C2F4-2CEF-4953-A8AB-66779B670495}"},
    {u"InprocServer32", "InprocServer32"},
    {u"br[ack]et", "br\\[ack\\]et"},
    {u"_k", "_k"},
    {u"a.b c", "a.b c"},
    {u"#", "#"},
    {u"\u041a\u043b\u044e\u0447", "\\x41a\\x43b\\x44e\\x447"},
    {u"tab\there", "tab\\there"},
    {u"say \"hi\"", "say \"hi\""},
    {u"caf\u00e9", "caf\\xe9"},
    {u"x\u00e9f", "x\\x00e9f"},
    {u"c\x01"
     u"7",
     "c\\0017"},
    {u"bell\a\x1b", "bell\\a\\e"},
    {u"ZED", "ZED"},
    {u"zed", "zed"},
    {u"\U0001F600", "\\xd83d\\xde00"},
};

// One entry per value. The empty name is the default value, which is written as @.
const Piece kValues[] = {
    {u"", "@=\"C:\\\\windows\\\\system32\\\\winhttp.dll\"\n"},
    {u"ThreadingModel", "\"ThreadingModel\"=\"Apartment\"\n"},
    {u"Bin40", "\"Bin40\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
               "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27\n"},
    {u"HardwareId", "\"HardwareId\"=hex(7):72,00,6f,00,6f,00,74,00,5c,00,77,00,69,00,6e,00,65,00,62,\\\n"
                    "  00,75,00,73,00,00,00,00,00,43,00,3a,00,5c,00,77,00,69,00,6e,00,64,00,6f,00,\\\n"
                    "  77,00,73,00,5c,00,69,00,6e,00,66,00\n"},
    {u"Dword", "\"Dword\"=dword:12345678\n"},
    {u"Expand", "\"Expand\"=str(2):\"%SystemRoot%\\\\system32\\\\kv.dll\"\n"},
    {u"Multi", "\"Multi\"=str(7):\"one\\0two\\0three\\0\"\n"},
    {u"Qword", "\"Qword\"=hex(b):08,07,06,05,04,03,02,01\n"},
    {u"BAD_EDID", "\"BAD_EDID\"=hex:\n"},
    {u"None", "\"None\"=hex(0):01,02\n"},
    {u"ShortDword", "\"ShortDword\"=hex(4):01,02\n"},
    {u"Ctl", "\"Ctl\"=\"tab\\there\\nnewline\\1ctl7\\0017\"\n"},
    {u"Gr\u00fc\u00dfe \u20ac", "\"Gr\\xfc\\x00dfe \\x20ac\"=\"\\xdcn\\x00efc\\x00f6d\\xe9 \\x20ac \\x65e5\\x672c\"\n"},
    {u"we\"ird\\name", "\"we\\\"ird\\\\name\"=\"v\"\n"},
    {u"[]", "\"[]\"=\"brackets\"\n"},
    {u"Embedded", "\"Embedded\"=\"A\\0B\"\n"},
    {u"OddLen", "\"OddLen\"=hex(1):41,00,00,00,00\n"},
    {u"Path", "\"Path\"=\"C:\\\\Program Files\\\\Kv \\\"Test\\\"\\\\app.exe\"\n"},
    {u"Prop", "\"Prop\"=hex(ffff0007):03,00,00,00\n"},
    {u"BigEndian", "\"BigEndian\"=hex(5):01,02,03,04\n"},
};

// Marks a key as a link and gives its SymbolicLinkValue. The generator counts this as one value
// and one link.
constexpr std::string_view kLinkLines =
    "#link\n\"SymbolicLinkValue\"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,\\\n"
    "  00,5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,5c,00,53,00,6f,00,66,00,\\\n"
    "  74,00,77,00,61,00,72,00,65,00,5c,00,43,00,6c,00,61,00,73,00,73,00,65,00,73,\\\n"
    "  00,5c,00,54,00,79,00,70,00,65,00,4c,00,69,00,62,00\n";

// The text starts with the file header. The counters record what the generator wrote, so the test
// can compare them with what a parse finds.
struct GeneratedHive {
    std::string text = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n";
    std::size_t keys = 0;
    std::size_t values = 0;
    std::size_t links = 0;
};

class HiveGenerator {
  public:
    GeneratedHive generate()
    {
        // The root is written at depth 0 with an empty path, so it gets no section of its own,
        // only its children do.
        writeKey("", 0);
        return std::move(m_hive);
    }

  private:
    // Gives 0 to limit-1; for example, below(9) gives 0 to 8.
    std::size_t below(std::size_t limit) { return m_random() % limit; }

    std::vector<Piece> childNames(int depth)
    {
        // The top level always gets 16 children. Depths 1 to 3 get up to 8, depths 4 and 5 up to
        // 2, and deeper keys none, so the tree stops at depth 6.
        const std::size_t count = depth == 0 ? 16 : depth <= 3 ? below(9) : depth <= 5 ? below(3) : 0;
        std::vector<Piece> names;
        for (std::size_t i = 0; i < count; ++i) {
            // A suffix that is neither a hex nor an octal digit leaves the escapes as they are.
            const Piece& base = kKeyNames[below(std::size(kKeyNames))];
            // 'g' plus 0 to 19 covers the letters g through z.
            const char letter = static_cast<char>('g' + below(20));
            names.push_back({base.name + u"-" + static_cast<char16_t>(letter), base.written + "-" + letter});
        }
        // Sorted case-insensitively, and names equal under folding are reduced to the first one,
        // because they would name the same key. For example, "ZED-g" and "zed-g" keep only one.
        std::sort(names.begin(), names.end(),
                  [](const Piece& a, const Piece& b) { return compareFolded(a.name, b.name) < 0; });
        names.erase(std::unique(names.begin(), names.end(),
                                [](const Piece& a, const Piece& b) { return equalFolded(a.name, b.name); }),
                    names.end());
        return names;
    }

    std::vector<Piece> valuesOfKey()
    {
        std::vector<Piece> values;
        // Draws 0 to 5 values with replacement. Repeats are dropped after sorting, and exact name
        // equality is enough because no two kValues names differ only in case.
        for (std::size_t i = below(6); i > 0; --i)
            values.push_back(kValues[below(std::size(kValues))]);
        std::sort(values.begin(), values.end(),
                  [](const Piece& a, const Piece& b) { return compareFolded(a.name, b.name) < 0; });
        values.erase(
            std::unique(values.begin(), values.end(), [](const Piece& a, const Piece& b) { return a.name == b.name; }),
            values.end());
        return values;
    }

    void writeKey(const std::string& path, int depth)
    {
        const std::vector<Piece> children = childNames(depth);
        // Only a leaf key can become a link (1 in 20), and any key below the root may get a class
        // (1 in 30). A link and the root get no other values.
        const bool isLink = depth > 0 && children.empty() && below(20) == 0;
        const bool hasClass = depth > 0 && below(30) == 0;
        const std::vector<Piece> values = isLink || depth == 0 ? std::vector<Piece>() : valuesOfKey();
        // A section is written only for a key with content of its own, or for a leaf. A key that
        // has only children is left out, since its children's paths imply it.
        if (depth > 0 && (!values.empty() || children.empty() || isLink || hasClass)) {
            m_time += 1234567 + below(99999999);
            char time[64];
            std::snprintf(time, sizeof time, "] %" PRIu64 "\n#time=%" PRIx64 "\n",
                          static_cast<std::uint64_t>(m_time / 10000000 - 11644473600u), m_time);
            m_hive.text += "\n[" + path + time;
            if (hasClass)
                m_hive.text += "#class=\"My\\\"Class\\\\\\x20ac\"\n";
            if (isLink) {
                m_hive.text += kLinkLines;
                ++m_hive.links;
                ++m_hive.values;
            }
            for (const Piece& value : values)
                m_hive.text += value.written;
            m_hive.values += values.size();
        }
        for (const Piece& child : children) {
            // Each child counts as one key, so the root itself is never counted.
            ++m_hive.keys;
            // Paths in the text join names with an escaped double backslash.
            writeKey(path.empty() ? child.written : path + "\\\\" + child.written, depth + 1);
        }
    }

    std::mt19937 m_random{20240611};
    std::uint64_t m_time = 0x1dd8a7aa6d97954;
    GeneratedHive m_hive;
};

// Mirrors the generator's tallies. Each subkey below the root adds one key, and a link's
// SymbolicLinkValue shows up in values(), just as the generator counts it as a value.
void count(const RegistryKey& key, GeneratedHive& seen)
{
    seen.values += key.values().size();
    seen.links += key.isLink() ? 1 : 0;
    for (const KeyPtr& subkey : key.subkeys()) {
        ++seen.keys;
        count(*subkey, seen);
    }
}

} // namespace

TEST(GeneratedHive, ComesBackByteForByteWithEveryKeyAndValue)
{
    const GeneratedHive hive = HiveGenerator().generate();
    // Guards that the fixed seed gave a large tree with enough links for the test to mean
    // something.
    ASSERT_GT(hive.keys, 2000u);
    ASSERT_GT(hive.links, 10u);

    // Writing the parsed text back must reproduce it exactly. A separate parse then checks the
    // counts.
    EXPECT_EQ(roundTrip(hive.text), hive.text);
    const auto parsed = parseText(hive.text);
    ASSERT_TRUE(parsed);
    GeneratedHive seen;
    count(*parsed.value().root, seen);
    EXPECT_EQ(seen.keys, hive.keys);
    EXPECT_EQ(seen.values, hive.values);
    EXPECT_EQ(seen.links, hive.links);
}
