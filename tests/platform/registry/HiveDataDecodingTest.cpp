// Hex data as a hive file gives it, read on every path the decoder takes through a line: the
// run of "xx," in the middle, and the line's end (the last byte, a trailing comma, blanks,
// a continuation), where the run stops and anything malformed must still be refused.
#include "RegistryTestSupport.h"

#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kestrova::platform;
using namespace kestrova::platform::testing;

namespace {

const std::string kHive = "WINE REGISTRY Version 2\n\n[k] 1797108728\n";
constexpr int kValueLine = 4;

// Narrows ints so the cases can list bytes as plain hex literals.
std::vector<std::uint8_t> bytesFrom(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;
    for (const int value : values)
        bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

// The data of "v" in key k of the text, or the line the text is refused at.
struct Read {
    std::optional<std::vector<std::uint8_t>> data;
    int refusedAt = 0;
};

// A parse error returns its line with no data. A parse that succeeds but lacks k or v gives 0xde
// 0xad, so the byte comparison fails visibly instead of reading a null value.
Read readHex(const std::string& valueLines)
{
    const auto parsed = parseText(kHive + "\"v\"=hex:" + valueLines);
    if (!parsed)
        return {std::nullopt, parsed.error().line};
    const auto key = parsed->root->findSubkey(u"k");
    const RegistryValue* value = key ? key->findValue(u"v") : nullptr;
    if (!value)
        return {std::vector<std::uint8_t>{0xde, 0xad}, 0};
    return {std::vector<std::uint8_t>(value->data().begin(), value->data().end()), 0};
}

} // namespace

TEST(HiveDataDecoding, HexLinesEndingEveryWayReadTheSameBytes)
{
    const struct {
        const char* what;
        std::string lines;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", "\n", {}},
        {"one byte", "7f\n", bytesFrom({0x7f})},
        {"both cases", "aB,Cd,eF,09\n", bytesFrom({0xab, 0xcd, 0xef, 0x09})},
        {"trailing comma", "01,02,03,\n", bytesFrom({1, 2, 3})},
        {"CR line end", "01,02\r\n", bytesFrom({1, 2})},
        {"CR after a trailing comma", "01,02,\r\n", bytesFrom({1, 2})},
        {"blanks after the last byte", "01,02 \t\n", bytesFrom({1, 2})},
        {"no line end at the end of the file", "01,02", bytesFrom({1, 2})},
        {"continued", "01,02,\\\n  03,04\n", bytesFrom({1, 2, 3, 4})},
        {"continued with CR", "01,02,\\\r\n  03,04\r\n", bytesFrom({1, 2, 3, 4})},
        {"continued with blanks after the backslash", "01,\\ \t\n  02\n", bytesFrom({1, 2})},
        {"continued from an empty first line", "\\\n  01,02\n", bytesFrom({1, 2})},
        {"continued onto an empty line", "01,\\\n\n", bytesFrom({1})},
        {"continued on unindented lines", "01,\\\n02,\\\n03\n", bytesFrom({1, 2, 3})},
    };
    for (const auto& c : cases) {
        const Read read = readHex(c.lines);
        // ASSERT stops at the first refused case, because the next line dereferences the data.
        ASSERT_TRUE(read.data) << c.what << ": refused at line " << read.refusedAt;
        EXPECT_EQ(*read.data, c.bytes) << c.what;
    }
}

TEST(HiveDataDecoding, MalformedHexIsRefusedWhereverTheRunStops)
{
    const struct {
        const char* what;
        std::string lines;
        // The line a refusal must report: kValueLine for faults on the first value line,
        // kValueLine + 1 for faults on a continuation line.
        int line;
    } cases[] = {
        {"bad digit inside the run", "01,02,0g,04,05\n", kValueLine},
        {"bad first digit inside the run", "01,02,g0,04,05\n", kValueLine},
        {"other separator inside the run", "01,02;03,04\n", kValueLine},
        {"text after the last byte", "01,02,03,04x\n", kValueLine},
        {"one digit at the end", "01,02,03,4\n", kValueLine},
        {"three digits at the end", "01,02,034\n", kValueLine},
        {"backslash followed by text", "01,02,\\ x\n", kValueLine},
        {"backslash instead of a comma", "01,02\\\n  03\n", kValueLine},
        {"bad digit on a continuation line", "01,02,\\\n  03,04,zz,05\n", kValueLine + 1},
        {"continued past the end", "01,02,\\\n  03,\\\n", kValueLine + 1},
    };
    for (const auto& c : cases) {
        const Read read = readHex(c.lines);
        EXPECT_FALSE(read.data) << c.what;
        EXPECT_EQ(read.refusedAt, c.line) << c.what;
    }
}

// Other programs wrap hex lines at other widths: every width reads as the same bytes.
TEST(HiveDataDecoding, LongHexReadsTheSameAtAnyLineWidth)
{
    std::vector<std::uint8_t> data(1000);
    // A linear congruential generator with a fixed seed. Bits 16 to 23 of each state become a
    // byte.
    std::uint32_t state = 12345;
    for (auto& byte : data) {
        state = state * 1103515245 + 12345;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    constexpr char digits[] = "0123456789abcdef";
    // Width 1 continues after every byte, and width 1000 puts all 1000 bytes on a single line.
    for (const std::size_t perLine : {1u, 2u, 7u, 25u, 333u, 1000u}) {
        std::string lines;
        for (std::size_t i = 0; i < data.size(); ++i) {
            lines += digits[data[i] >> 4];
            lines += digits[data[i] & 15];
            if (i + 1 < data.size())
                lines += (i + 1) % perLine == 0 ? ",\\\n  " : ",";
        }
        const Read read = readHex(lines + "\n");
        ASSERT_TRUE(read.data) << perLine << " a line: refused at line " << read.refusedAt;
        EXPECT_EQ(*read.data, data) << perLine << " a line";
    }
}
