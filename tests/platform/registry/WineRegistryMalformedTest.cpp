/*
 * Checks that the reader refuses malformed hive text, naming the file and the line where reading
 * failed. The other tests cover the key nesting limit, the fuzzing corpus and very long lines.
 * Most cases go through parseText, whose errors name test.reg. The long-line test instead drives
 * parseWineRegistry over a LineReader on an open file descriptor, so reading crosses the reader's
 * blocks.
 */
#include "RegistryTestSupport.h"

#include "platform/registry/LineReader.h"
#include "platform/registry/WineRegistryParser.h"
#include "platform/registry/WineRegistryWriter.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace kestrova::platform;
using namespace kestrova::platform::testing;

namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n"
                                     "#arch=win64\n\n[Good] 1797108728\n#time=1dd8a7aa6d97954\n\"ok\"=\"1\"\n";
constexpr int kFirstFreeLine = 9; // the line after kHeader

// line is the 1-based line that the error must name.
struct MalformedCase {
    const char* what;
    std::string text;
    int line;
};

} // namespace

TEST(WineRegistryMalformed, IsRefusedWithFileAndLine)
{
    const std::string h(kHeader);
    const int n = kFirstFreeLine;
    // A trailing backslash is blamed on the line that holds it. A bad continuation line is blamed
    // on itself, not on the value's first line. The unterminated key name case starts with a blank
    // line, hence n + 1. In the last case, } is the sixth appended line, hence n + 5. Key-line
    // seconds must fit 32 bits, and 4294967296 is one past that.
    const MalformedCase cases[] = {
        {"empty file", "", 1},
        {"another version", "WINE REGISTRY Version 3\n\n[A]\n", 1},
        {"no signature", "REGEDIT4\n", 1},
        {"signature with trailing text", "WINE REGISTRY Version 2 \n", 1},
        {"value before any key", "WINE REGISTRY Version 2\n\"x\"=\"y\"\n", 2},
        {"garbage in the header", "WINE REGISTRY Version 2\nthis is garbage\n", 2},
        {"garbage line", h + "this is garbage\n", n},
        {"type keyword in upper case", h + "\"upper\"=HEX:01\n", n},
        {"bad hex digits", h + "\"badhex\"=hex:zz\n", n},
        {"one hex digit", h + "\"x\"=hex:0\n", n},
        {"three hex digits", h + "\"x\"=hex:012\n", n},
        {"blank before comma", h + "\"x\"=hex:01 ,02\n", n},
        {"blank after comma", h + "\"x\"=hex:01, 02\n", n},
        {"two commas", h + "\"x\"=hex:01,,02\n", n},
        {"bad type number", h + "\"x\"=hex(zz):01\n", n},
        {"type number too long", h + "\"x\"=hex(123456789):01\n", n},
        {"hex( unclosed", h + "\"x\"=hex(1:01\n", n},
        {"continuation at the end", h + "\"x\"=hex:01,\\\n", n},
        {"continuation at the end after lines", h + "\"x\"=hex:01,\\\n  02,\\\n", n + 1},
        {"bad continuation line", h + "\"x\"=hex:01,\\\n  zz\n\"y\"=\"1\"\n", n + 1},
        {"continuation without comma", h + "\"x\"=hex:01\\\n  02\n", n},
        {"bad dword", h + "\"x\"=dword:xyz\n", n},
        {"empty dword", h + "\"x\"=dword:\n", n},
        {"dword too long", h + "\"x\"=dword:123456789\n", n},
        {"dword with text after", h + "\"x\"=dword:12 34\n", n},
        {"unterminated string", h + "\"x\"=\"abc\n", n},
        {"string ends in a backslash", h + "\"x\"=\"abc\\\n", n},
        {"text after the string", h + "\"x\"=\"y\" z\n", n},
        {"unterminated name", h + "\"x=\"y\n", n},
        {"no equals sign", h + "\"x\" \"y\"\n", n},
        {"default without equals", h + "@\"y\"\n", n},
        {"unknown string form", h + "\"x\"=str(1):\"y\"\n", n},
        {"unquoted data", h + "\"x\"=y\n", n},
        {"unterminated key name", h + "\n[Software\\\\x\n", n + 1},
        {"text after the key line", h + "[A] 12x\n", n},
        {"time out of range", h + "[A] 4294967296\n", n},
        {"empty key name", h + "[A\\\\\\\\B]\n", n},
        {"leading separator", h + "[\\\\A]\n", n},
        {"trailing separator", h + "[A\\\\]\n", n},
        {"bad #time", h + "#time=zz\n", n},
        {"#time too long", h + "#time=12345678901234567\n", n},
        {"unterminated class", h + "#class=\"abc\n", n},
        {"text after the class", h + "#class=\"abc\" d\n", n},
        {"text after #link", h + "#link to\n", n},
        {"garbage after many good lines", h + "\"a\"=\"1\"\n\"b\"=hex:01,\\\n  02\n\n[B]\n}\n", n + 5},
    };
    for (const auto& c : cases) {
        const auto parsed = parseText(c.text);
        ASSERT_FALSE(parsed) << c.what;
        EXPECT_EQ(parsed.error().file, "test.reg") << c.what;
        EXPECT_EQ(parsed.error().line, c.line) << c.what << ": " << parsed.error().message;
        EXPECT_FALSE(parsed.error().message.empty()) << c.what;
    }
}

TEST(WineRegistryMalformed, KeysNestedTooDeepAreRefused)
{
    std::string path = "a";
    // The path has exactly kMaxKeyDepth names and is accepted. One more \\a is refused on the key
    // line itself.
    for (std::size_t depth = 1; depth < kMaxKeyDepth; ++depth)
        path += "\\\\a";
    EXPECT_TRUE(parseText(std::string(kHeader) + "[" + path + "]\n"));
    const auto tooDeep = parseText(std::string(kHeader) + "[" + path + "\\\\a]\n");
    ASSERT_FALSE(tooDeep);
    EXPECT_EQ(tooDeep.error().line, kFirstFreeLine);
}

// Every input that ever broke the reader is kept in the fuzzing corpus; each must be read or
// refused cleanly, and what is read must write back to text that reads back the same.
TEST(WineRegistryMalformed, CorpusFilesAreReadOrRefusedAndStable)
{
    const std::filesystem::path corpus = std::filesystem::path(KESTROVA_TEST_DATA) / "fuzz" / "wine_registry";
    ASSERT_TRUE(std::filesystem::is_directory(corpus));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::string text = readFile(entry.path());
        const auto parsed = parseText(text);
        ++files;
        // A refused corpus file need only name a line from 1 up.
        if (!parsed) {
            EXPECT_GT(parsed.error().line, 0) << entry.path();
            continue;
        }
        // The parsed header and tree, once written, must reach a fixed point through another read
        // and write, even when the result differs from the corpus file.
        const std::string written = writeWineRegistry(parsed->header, *parsed->root);
        EXPECT_EQ(roundTrip(written), written) << entry.path();
    }
    // Fails if the corpus folder is empty.
    EXPECT_GT(files, 0);
}

TEST(WineRegistryMalformed, LongLinesAcrossReadBlocksAreReadWhole)
{
    TempFolder folder;
    // 3 << 20 puts 3145728 characters of data on one line.
    const std::string value(3 << 20, 'v');
    const std::string text = std::string(kHeader) + "\"long\"=\"" + value + "\"\n\"after\"=\"2\"";
    writeFile(folder.path() / "big.reg", text);
    const int fd = ::open((folder.path() / "big.reg").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    LineReader lines(fd);
    RegistryKey root(u"", 0);
    const auto header = parseWineRegistry(lines, root, "big.reg", 0);
    ::close(fd);
    ASSERT_TRUE(header) << header.error().describe();
    const KeyPtr good = root.findSubkey(u"Good");
    ASSERT_TRUE(good);
    // The stored data is UTF-16 with a terminating NUL: (3145728 + 1) * 2 bytes.
    EXPECT_EQ(good->findValue(u"long")->data().size(), (value.size() + 1) * 2);
    EXPECT_TRUE(good->findValue(u"after")); // the last line, without a line end
    // The eight header lines, the long line and the final line make 10, the number of the last
    // line read.
    EXPECT_EQ(lines.lineNumber(), kFirstFreeLine + 1);
}
