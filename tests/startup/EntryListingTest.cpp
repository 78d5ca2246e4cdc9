/*
 * Tests how one startup entry is rendered as text: the name of each registry data type, the data
 * shown for each type, and the escaping of control characters. Each table case pairs a stored
 * value with the type name and data text it must produce. The last test checks a whole listed
 * line: key, name, type and data separated by tabs and ending in a newline.
 */
#include "startup/EntryListing.h"

#include "system/RegistryText.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::startup;
using platform::RegValueData;

TEST(EntryListing, ShowsEachTypeOfDataAsText)
{
    const struct {
        RegValueData value;
        std::string type;
        std::string data;
    } cases[] = {
        {{platform::REG_SZ, system::registryStringFromText("C:\\a.exe /q")}, "REG_SZ", "C:\\a.exe /q"},
        {{platform::REG_SZ, {}}, "REG_SZ", ""},
        {{platform::REG_EXPAND_SZ, system::registryStringFromText("%SystemRoot%\\a.exe")},
         "REG_EXPAND_SZ",
         "%SystemRoot%\\a.exe"},
        {{platform::REG_MULTI_SZ, {'o', 0, 'n', 0, 'e', 0, 0, 0, 't', 0, 'w', 0, 'o', 0, 0, 0, 0, 0}},
         "REG_MULTI_SZ",
         "one; two"},
        {{platform::REG_DWORD, {0x2a, 0, 0, 0}}, "REG_DWORD", "0x0000002a (42)"},
        {{platform::REG_DWORD, {0xff, 0xff, 0xff, 0xff}}, "REG_DWORD", "0xffffffff (4294967295)"},
        {{platform::REG_DWORD, {0x2a, 0}}, "REG_DWORD", "2a,00"}, // the wrong size for a dword
        {{platform::REG_DWORD_BIG_ENDIAN, {0, 0, 1, 0}}, "REG_DWORD_BIG_ENDIAN", "0x00000100 (256)"},
        {{platform::REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0x80}}, "REG_QWORD", "0x8000000000000001 (9223372036854775809)"},
        {{platform::REG_BINARY, {0x01, 0x0a, 0xff}}, "REG_BINARY", "01,0a,ff"},
        {{platform::REG_NONE, {}}, "REG_NONE", ""},
        {{0x1234, {0x10}}, "type 0x00001234", "10"},
    };
    // Multi-byte numbers are read low byte first. So the QWORD bytes 01,00,…,80 give
    // 0x8000000000000001. A DWORD of only two bytes falls back to comma-separated hex bytes, as
    // REG_BINARY does.
    for (const auto& c : cases) {
        EXPECT_EQ(registryTypeName(c.value.type), c.type);
        EXPECT_EQ(listedData(c.value), c.data) << c.type;
    }
}

TEST(EntryListing, ControlCharactersCannotBreakTheLine)
{
    // Each control character becomes a caret and a letter: tab becomes ^I, CR becomes ^M, LF
    // becomes ^J, 0x01 becomes ^A and DEL becomes ^?. Non-ASCII letters pass through unchanged.
    EXPECT_EQ(visibleText("a\tb\r\nc\x7f\x01"), "a^Ib^M^Jc^?^A");
    EXPECT_EQ(visibleText("C:\\Program Files\\Ünï\\a.exe"), "C:\\Program Files\\Ünï\\a.exe");

    const RegValueData value{platform::REG_SZ, system::registryStringFromText("x\ny")};
    // The tab in the name and the newline in the data are escaped, so the line has exactly three
    // tab separators and one final newline.
    EXPECT_EQ(listedEntry(startupKeys()[3], "Na\tme", value),
              "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\tNa^Ime\tREG_SZ\tx^Jy\n");
}
