/*
 * Checks that importing a .reg file changes the registry exactly as the file says, and that a file
 * which cannot be read, parsed or applied leaves the registry and its saved hives as they were.
 * Each test gets a bare test machine, the registry loaded from it and a temporary folder; `import`
 * writes the given bytes there as in.reg and imports them under that display name. The round-trip
 * test builds an awkward subtree, exports it in either format, deletes it and imports the export
 * again. The free helpers below then turn the subtree read before the export into what the file
 * format can carry back, so that it can be compared with what was imported.
 */
#include "platform/regedit/RegImport.h"

#include "../registry/RegistryTestSupport.h"
#include "RegistryTree.h"
#include "platform/TextEncoding.h"
#include "platform/regedit/AnsiCodePage.h"
#include "platform/regedit/RegKeyExport.h"
#include "startup/FaultyRegistry.h"
#include "support/FolderContents.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

using namespace kestrova::platform;
using namespace std::string_view_literals;
using kestrova::testing::folderContents;
using kestrova::testing::TestMachine;
namespace support = kestrova::platform::testing;

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
// Path under HKEY_CURRENT_USER of the subtree that `round` reads back.
constexpr std::string_view kRound = "Software\\KvRound";

class RegImportTest : public ::testing::Test {
  protected:
    // `m_registry` is loaded from `m_machine`, which works only because `m_machine` is declared
    // before it and so is built first.
    RegImportTest() : m_machine(TestMachine::Contents::Bare), m_registry(m_machine.loadRegistry()) {}

    // Creates the key, with any missing keys on its path (\Sub\Deeper\Deepest below relies on
    // that), and sets one value. A failed ASSERT here returns from this helper only, but the test
    // is still marked failed.
    void set(std::string_view path, std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data)
    {
        RegHandle key = 0;
        ASSERT_EQ(m_registry->createKey(HKEY_CURRENT_USER, path, key), ERROR_SUCCESS) << path;
        ASSERT_EQ(m_registry->setValue(key, name, type, data), ERROR_SUCCESS) << name;
        m_registry->closeKey(key);
    }
    // The data is the raw UTF-16 bytes of `text`, so it is terminated only if `text` is. An sv
    // literal keeps its embedded and trailing \0: u"1\0"sv is two units, four bytes.
    void setString(std::string_view path, std::string_view name, std::uint32_t type, std::u16string_view text)
    {
        set(path, name, type, bytesFromUtf16(text));
    }

    // Overwrites any earlier file of the same name, so each import in a loop reads only its own
    // bytes.
    std::filesystem::path file(std::string_view bytes, std::string_view name = "in.reg")
    {
        const auto path = m_folder.path() / name;
        support::writeFile(path, bytes);
        return path;
    }

    // Errors name the file "in.reg", which is what the tests match in `file` and in `describe()`.
    Result<ImportSummary> import(std::string_view bytes) { return importRegFile(*m_registry, file(bytes), "in.reg"); }

    // Gives an empty list when the key does not exist, which the deletion test uses.
    std::vector<support::KeyContent> round() { return support::readSubtree(*m_registry, HKEY_CURRENT_USER, kRound); }

    // A subtree with every value type and the names and data that are awkward to write.
    void buildAwkwardSubtree()
    {
        const std::string top(kRound);
        // The empty name is the key's default value, which a file writes as @.
        setString(top, "", REG_SZ, u"default value\0"sv);
        setString(top, "we\"ird\\name", REG_SZ, u"C:\\Program Files\\Kv \"Test\"\\app.exe\0"sv);
        setString(top, "a=b [c] ;d", REG_SZ, u"=[x];\0"sv);
        // A value really named "@" must not be confused with the default value above.
        setString(top, "@", REG_SZ, u"a value named @\0"sv);
        // Control characters in both the name and the data have to be escaped or written in hex
        // form.
        setString(top, "two\r\nlines\t", REG_SZ, u"tab\there\nnewline\rcr\x01\0"sv);
        setString(top,
                  "Gr\xC3\xBC\xC3\x9F"
                  "e \xE2\x82\xAC",
                  REG_SZ, u"\u00dcn\u00efc\u00f6d\u00e9 \u65e5\u672c \U0001F600\0"sv);
        // Both the name and the data carry an unpaired surrogate, which a plain UTF-16 to UTF-8
        // conversion could not keep.
        setString(top, "lone \xED\xA0\x80 surrogate", REG_SZ, u"lone \xD800 unit\0"sv);
        setString(top, "trailing  ", REG_SZ, u"  spaces  \0"sv);
        // "EmptyString" is only its two-byte terminator, while "Nothing" has zero bytes.
        // `asThroughFile` leaves zero-byte data alone.
        setString(top, "EmptyString", REG_SZ, u"\0"sv);
        set(top, "Nothing", REG_SZ, {});
        setString(top, "Embedded", REG_SZ, u"A\0B\0"sv);
        set(top, "OddLen", REG_SZ, {0x41, 0x00, 0x00, 0x00, 0x00});
        // Without a terminator this comes back with two zero bytes added (see `asThroughFile`).
        setString(top, "NoTerm", REG_SZ, u"AB"sv);
        setString(top, "Expand", REG_EXPAND_SZ, u"%SystemRoot%\\system32\\kv.dll\0"sv);
        setString(top, "ExpandNoTerm", REG_EXPAND_SZ, u"%TEMP%"sv);
        set(top, "ExpandOdd", REG_EXPAND_SZ, {0x25, 0x00, 0x41});
        // One string holds a lone low surrogate and the list ends with the usual double
        // terminator. The next value has no terminator at all.
        setString(top, "Multi", REG_MULTI_SZ, u"one\0two\0\u00df\xDC00\0\0"sv);
        setString(top, "MultiNoTerm", REG_MULTI_SZ, u"A\0B"sv);
        set(top, "Dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12});
        set(top, "ShortDword", REG_DWORD, {0x01, 0x02});
        set(top, "LongDword", REG_DWORD, {1, 2, 3, 4, 5});
        set(top, "Qword", REG_QWORD, {8, 7, 6, 5, 4, 3, 2, 1});
        set(top, "BigEndian", REG_DWORD_BIG_ENDIAN, {1, 2, 3, 4});
        set(top, "None", REG_NONE, {1, 2});
        set(top, "EmptyNone", REG_NONE, {});
        set(top, "LinkType", REG_LINK, {0x5c, 0x00});
        set(top, "Device", 0xffff0007, {3, 0, 0, 0});
        // 200 bytes is long enough to need continuation lines. i * 7 wraps in the cast, for
        // example i = 37 gives 259, stored as 3.
        std::vector<std::uint8_t> longBinary(200);
        for (std::size_t i = 0; i < longBinary.size(); ++i)
            longBinary[i] = static_cast<std::uint8_t>(i * 7);
        set(top, "BinLong", REG_BINARY, longBinary);
        set(top, std::string(90, 'N'), REG_BINARY, {0xff});
        // Subkeys with brackets, ";", "]", edge spaces, non-ASCII text and a lone surrogate in
        // their names test how key paths are written and read.
        setString(top + "\\Sub", "SubVal", REG_SZ, u"sub data\0"sv);
        setString(top + "\\Sub\\Deeper\\Deepest", "", REG_SZ, u"deep\0"sv);
        setString(top + "\\br[ack]et", "[]", REG_SZ, u"brackets\0"sv);
        setString(top + "\\x] ;y", "v", REG_SZ, u"\0"sv);
        setString(top + "\\ spaced ", "v", REG_SZ, u"\0"sv);
        setString(top + "\\\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87", "v", REG_SZ, u"\0"sv);
        setString(top + "\\lone \xED\xB0\x80", "v", REG_SZ, u"\0"sv);
        // A key with no values cannot be made through `set`, which always adds a value.
        RegHandle key = 0;
        ASSERT_EQ(m_registry->createKey(HKEY_CURRENT_USER, top + "\\Empty", key), ERROR_SUCCESS);
        m_registry->closeKey(key);
    }

    // Bare machine whose hives back `m_registry` and which some tests reload or inspect directly.
    TestMachine m_machine;
    std::unique_ptr<Registry> m_registry;
    // Holds in.reg, export.reg and any other file a test writes, and is removed with the fixture.
    support::TempFolder m_folder;
};

// The string types are the ones whose data a file's text form can alter, so `asThroughFile`
// adjusts only these.
bool isStringType(std::uint32_t type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Keys by path and values by name: text through a code page may change the registry's order.
std::vector<support::KeyContent> sorted(std::vector<support::KeyContent> keys)
{
    for (auto& key : keys)
        std::ranges::sort(key.values, {}, [](const auto& value) { return value.first; });
    std::ranges::sort(keys, {}, &support::KeyContent::path);
    return keys;
}

// Text as code page 1252 holds it: '?' for what it has not.
std::string through1252(std::string_view text)
{
    // UTF-8 goes to UTF-16, then to code page 1252 and back, then back to UTF-8. A character 1252
    // lacks, such as U+65E5 in the subtree's data, comes out as '?'.
    return toUtf8(decodeAnsi(encodeAnsi(toUtf16(text), 1252), 1252));
}

// What comes back from a file of the format: string data written in hex form without a
// terminating NUL gets one (as the platform's editor reads it); a REGEDIT4 file is 8-bit text in
// code page 1252, so its names and string data hold only what the code page has, and odd-length
// string data comes back with a zero byte after it.
std::vector<support::KeyContent> asThroughFile(std::vector<support::KeyContent> keys, RegFileFormat format)
{
    // REGEDIT4 writes names, paths and string data as 8-bit text, so only that format needs the
    // 1252 round trip.
    const bool eightBit = format == RegFileFormat::Regedit4;
    for (auto& key : keys) {
        for (auto& [name, value] : key.values) {
            if (eightBit)
                name = through1252(name);
            // Other types and zero-byte strings are written in hex form and come back byte for
            // byte.
            if (!isStringType(value.type) || value.data.empty())
                continue;
            if (eightBit) {
                // Odd-length data is padded so it divides into UTF-16 units: "OddLen" grows from 5
                // to 6 bytes.
                if (value.data.size() % 2 != 0)
                    value.data.push_back(0);
                value.data = bytesFromUtf16(decodeAnsi(encodeAnsi(utf16FromBytes(value.data), 1252), 1252));
            }
            const std::size_t size = value.data.size();
            // A terminator is added when the size is even and either of the last two bytes is
            // non-zero. "NoTerm" ends 42,00, so it gains 00,00, while "Embedded" already ends
            // 00,00 and stays as it is. The size is at least 2 here because empty data was skipped
            // above. Odd Version5 data such as "ExpandOdd" gets no terminator.
            if (size % 2 == 0 && (value.data[size - 2] != 0 || value.data[size - 1] != 0))
                value.data.insert(value.data.end(), {0, 0});
        }
        // The key path is converted only after all its values, so the final sort uses the
        // converted paths.
        if (eightBit)
            key.path = through1252(key.path);
    }
    return sorted(std::move(keys));
}


} // namespace

// Runs the round trip once for each export format.
class RegImportRoundTrip : public RegImportTest, public ::testing::WithParamInterface<RegFileFormat> {};

TEST_P(RegImportRoundTrip, ExportDeleteImportGivesTheSubtreeBack)
{
    buildAwkwardSubtree();
    const auto before = round();
    // The awkward subtree has ten keys, so this checks that it was built before anything is
    // exported.
    ASSERT_GT(before.size(), 8u);
    // The text export is kept only to print with a failure. The file export is what gets imported.
    const auto exported = exportKeyText(*m_registry, "HKEY_CURRENT_USER\\Software\\KvRound", GetParam());
    ASSERT_TRUE(exported.ok()) << exported.error().describe();
    const auto exportFile = m_folder.path() / "export.reg";
    ASSERT_TRUE(exportKey(*m_registry, "HKEY_CURRENT_USER\\Software\\KvRound", GetParam(), exportFile).ok());

    const auto removed = import(std::string(kHeader) + "[-HKEY_CURRENT_USER\\Software\\KvRound]\r\n");
    ASSERT_TRUE(removed.ok()) << removed.error().describe();
    // Every key of the subtree counts as deleted, not only the one named in the deletion section.
    EXPECT_EQ(removed->keysDeleted, before.size());
    ASSERT_FALSE(support::keyExists(*m_registry, HKEY_CURRENT_USER, kRound));

    // The two-argument overload gives the error no separate display name.
    const auto imported = importRegFile(*m_registry, exportFile);
    ASSERT_TRUE(imported.ok()) << imported.error().describe() << "\n" << exported.value();
    // The imported subtree is sorted because 8-bit names may change the order, and it is compared
    // with the expected losses applied.
    EXPECT_EQ(sorted(round()), asThroughFile(before, GetParam())) << exported.value();
    // Each key has its own section in the export, so each one counts as created once.
    EXPECT_EQ(imported->keysCreated, before.size());

    // What was imported exports and imports back unchanged.
    ASSERT_TRUE(exportKey(*m_registry, "HKEY_CURRENT_USER\\Software\\KvRound", GetParam(), exportFile).ok());
    const auto again = round();
    ASSERT_TRUE(importRegFile(*m_registry, exportFile).ok());
    EXPECT_EQ(round(), again);
}

// The suffix lambda names the two instances Version5 and Regedit4.
INSTANTIATE_TEST_SUITE_P(Formats, RegImportRoundTrip,
                         ::testing::Values(RegFileFormat::Version5, RegFileFormat::Regedit4), [](const auto& param) {
                             return std::string(param.param == RegFileFormat::Version5 ? "Version5" : "Regedit4");
                         });

TEST_F(RegImportTest, AWholeRootExportsAndImportsBack)
{
    setString("Software\\A", "v", REG_SZ, u"x\0"sv);
    const auto exported = exportKeyText(*m_registry, "HKEY_USERS", RegFileFormat::Version5);
    ASSERT_TRUE(exported.ok()) << exported.error().describe();
    const auto before = support::readSubtree(*m_registry, HKEY_USERS, "");
    const auto imported = import(exported.value());
    ASSERT_TRUE(imported.ok()) << imported.error().describe();
    EXPECT_EQ(support::readSubtree(*m_registry, HKEY_USERS, ""), before);
}

TEST_F(RegImportTest, DeletesKeysWithTheirSubtreesAndValues)
{
    setString("Software\\KvTest\\Sub\\Deeper", "x", REG_SZ, u"1\0"sv);
    setString("Software\\KvTest\\Sub", "y", REG_SZ, u"1\0"sv);
    setString("Software\\KvTest", "", REG_SZ, u"d\0"sv);
    setString("Software\\KvTest", "Bin3", REG_BINARY, u"b"sv);
    setString("Software\\KvTest", "Keep", REG_SZ, u"k\0"sv);
    // Deleting a key that is missing and deleting a value that is missing are not errors, and
    // neither is counted.
    const auto summary = import(std::string(kHeader) + "[-HKEY_CURRENT_USER\\Software\\KvTest\\Sub]\r\n"
                                                       "[-HKEY_CURRENT_USER\\Software\\Missing]\r\n"
                                                       "[HKEY_CURRENT_USER\\Software\\KvTest]\r\n"
                                                       "\"Bin3\"=-\r\n"
                                                       "@=-\r\n"
                                                       "\"NotThere\"=-\r\n");
    ASSERT_TRUE(summary.ok()) << summary.error().describe();
    EXPECT_FALSE(support::keyExists(*m_registry, HKEY_CURRENT_USER, "Software\\KvTest\\Sub"));
    EXPECT_EQ(round().size(), 0u);
    const auto left = support::readSubtree(*m_registry, HKEY_CURRENT_USER, "Software\\KvTest");
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(left[0].values.size(), 1u);
    EXPECT_EQ(left[0].values[0].first, "Keep");
    // Sub and Deeper are deleted; the two deleted values are Bin3 and the default value; KvTest is
    // the one changed key.
    EXPECT_EQ(summary->keysDeleted, 2u);
    EXPECT_EQ(summary->valuesDeleted, 2u);
    EXPECT_EQ(summary->keysChanged, 1u);
    EXPECT_EQ(summary->keysCreated, 0u);
}

TEST_F(RegImportTest, DeletingALinkLeavesItsTarget)
{
    setString("Software\\Target\\Inner", "v", REG_SZ, u"kept\0"sv);
    // The link target is given in the registry's own path form. The next check confirms that it
    // resolves to Software\Target.
    ASSERT_EQ(m_registry->createLink(HKEY_CURRENT_USER, "Software\\Tree\\Link",
                                     "\\Registry\\User\\S-1-5-21-0-0-0-1000\\Software\\Target"),
              ERROR_SUCCESS);
    ASSERT_TRUE(support::keyExists(*m_registry, HKEY_CURRENT_USER, "Software\\Tree\\Link\\Inner"));
    const auto summary = import(std::string(kHeader) + "[-HKEY_CURRENT_USER\\Software\\Tree]\r\n");
    ASSERT_TRUE(summary.ok()) << summary.error().describe();
    // Tree and the link itself are deleted; Target\Inner, reached through the link, is neither
    // removed nor counted.
    EXPECT_EQ(summary->keysDeleted, 2u);
    EXPECT_FALSE(support::keyExists(*m_registry, HKEY_CURRENT_USER, "Software\\Tree"));
    EXPECT_TRUE(support::keyExists(*m_registry, HKEY_CURRENT_USER, "Software\\Target\\Inner"));
}

TEST_F(RegImportTest, CountsWhatItDid)
{
    setString("Software\\Old", "v", REG_SZ, u"1\0"sv);
    const auto summary =
        import(std::string(kHeader) + "[HKEY_CURRENT_USER\\Software\\New\\Deep]\r\n\"a\"=dword:1\r\n\"b\"=hex:\r\n"
                                      "[HKEY_CURRENT_USER\\Software\\Old]\r\n\"v\"=\"2\"\r\n"
                                      "[HKEY_CURRENT_USER\\Software\\Old]\r\n"
                                      "[HKEY_CURRENT_USER\\Software\\Empty]\r\n");
    ASSERT_TRUE(summary.ok()) << summary.error().describe();
    EXPECT_EQ(summary->keysCreated, 2u);
    EXPECT_EQ(summary->keysChanged, 1u);
    EXPECT_EQ(summary->valuesSet, 3u);
    EXPECT_TRUE(support::keyExists(*m_registry, HKEY_CURRENT_USER, "Software\\Empty"));
}

TEST_F(RegImportTest, ReadsUtf16AndLfOnlyFilesIntoTheRegistry)
{
    // The same file 8-bit (code page 1252, where E9 is e-acute) and UTF-16, where the string
    // type's hex bytes are UTF-16 too.
    const std::string start = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\KvRound]\n\"caf";
    const std::string end = "\n\"Bin\"=hex:de,ad,\\\nbe,ef\n";
    const std::string files[] = {
        start + "\xE9\"=hex(2):25,41,25,\\\n  00" + end,
        support::utf16File(start + "\xC3\xA9\"=hex(2):25,00,41,00,25,\\\n  00,00,00" + end),
    };
    // The second import overwrites the values of the first, so the key still holds exactly two
    // values afterwards.
    for (const std::string& bytes : files) {
        const auto summary = import(bytes);
        ASSERT_TRUE(summary.ok()) << summary.error().describe();
        const auto keys = round();
        ASSERT_EQ(keys.size(), 1u);
        ASSERT_EQ(keys[0].values.size(), 2u);
        EXPECT_EQ(keys[0].values[0].first, "Bin");
        EXPECT_EQ(keys[0].values[0].second, (RegValueData{REG_BINARY, {0xde, 0xad, 0xbe, 0xef}}));
        EXPECT_EQ(keys[0].values[1].first, "caf\xC3\xA9");
        EXPECT_EQ(keys[0].values[1].second, (RegValueData{REG_EXPAND_SZ, bytesFromUtf16(u"%A%\0"sv)}));
    }
}

TEST_F(RegImportTest, AMalformedFileChangesNothing)
{
    setString("Software\\KvRound\\Sub", "v", REG_SZ, u"1\0"sv);
    // Saving first makes `hasChanges` false, so any later change shows up there.
    ASSERT_TRUE(m_registry->save().ok());
    const auto before = round();
    const std::string good = std::string(kHeader) + "[HKEY_CURRENT_USER\\Software\\KvRound]\r\n\"New\"=\"value\"\r\n"
                                                    "[-HKEY_CURRENT_USER\\Software\\KvRound\\Sub]\r\n"
                                                    "[HKEY_CURRENT_USER\\Software\\KvRound\\Created]\r\n";
    const std::pair<std::string_view, int> cases[] = {
        {"\"x\"=hex:01,02,\\\r\n", 7},              // truncated continuation
        {"\"x\"=hex:0g\r\n", 7},                    // bad hex
        {"\"x\"=DWORD:00000001\r\n", 7},            // unknown type
        {"\"x\"=\"open\r\n", 7},                    // unterminated quote
        {"[HKCU\\Software\\X]\r\n", 7},             // outside any root
        {"[HKEY_CURRENT_USER\\Software\\X\r\n", 7}, // missing ]
        {"\"x\"=dword:100000000\r\n", 7},           // out of range
    };
    for (const auto& [bad, line] : cases) {
        const auto summary = import(good + std::string(bad) + "[HKEY_CURRENT_USER\\Software\\After]\r\n");
        ASSERT_FALSE(summary.ok()) << bad;
        // The first eight characters of "in.reg:7..." hold the file name and the line number.
        EXPECT_EQ(summary.error().describe().substr(0, 8), "in.reg:" + std::to_string(line)) << bad;
        EXPECT_EQ(round(), before) << bad;
        EXPECT_FALSE(m_registry->hasChanges()) << bad;
    }
    const auto beforeKey = import(std::string(kHeader) + "\"x\"=\"y\"\r\n[HKEY_CURRENT_USER\\Software\\X]\r\n");
    ASSERT_FALSE(beforeKey.ok());
    EXPECT_EQ(beforeKey.error().line, 3);
    EXPECT_FALSE(m_registry->hasChanges());
}

TEST_F(RegImportTest, AFileThatCannotBeAppliedChangesNothing)
{
    // The link points at a key that does not exist, so a section below it cannot be created.
    ASSERT_EQ(m_registry->createLink(HKEY_CURRENT_USER, "Software\\Dangling", "\\Registry\\User\\Nowhere"),
              ERROR_SUCCESS);
    ASSERT_TRUE(m_registry->save().ok());
    const std::pair<std::string_view, int> cases[] = {
        {"[HKEY_CURRENT_USER\\Software\\Dangling\\Below]\r\n", 5},
        {"[HKEY_USERS\\S-1-5-21-9\\New]\r\n", 5},
        {"[HKEY_USERS]\r\n\"v\"=\"x\"\r\n", 5},
    };
    for (const auto& [section, line] : cases) {
        const auto summary = import(std::string(kHeader) + "[HKEY_CURRENT_USER\\Software\\First]\r\n\"v\"=\"1\"\r\n" +
                                    std::string(section));
        ASSERT_FALSE(summary.ok()) << section;
        EXPECT_EQ(summary.error().line, line) << summary.error().describe();
        EXPECT_FALSE(support::keyExists(*m_registry, HKEY_CURRENT_USER, "Software\\First")) << section;
        EXPECT_FALSE(m_registry->hasChanges()) << section;
    }
}

TEST_F(RegImportTest, AMissingFileIsAnErrorNamingIt)
{
    // The error names the file by its display name, not by the path that was opened.
    const auto summary = importRegFile(*m_registry, m_folder.path() / "none.reg", "C:\\none.reg");
    ASSERT_FALSE(summary.ok());
    EXPECT_EQ(summary.error().file, "C:\\none.reg");
}

// A fault the check before could not foresee stops the import half-way: the registry is not
// saved, and the message says that nothing was imported instead of claiming the entries before.
TEST_F(RegImportTest, AnImportStoppedHalfWaySaysNothingWasImportedAndSavesNothing)
{
    setString(kRound, "old", REG_SZ, u"1\0"sv);
    ASSERT_TRUE(m_registry->save().ok());
    // Snapshot of the saved hive files, used to show that the failed import writes nothing.
    const auto hives = folderContents(m_machine.folder());
    // A second registry over the same hives whose value deletes fail, so the failure comes up only
    // while the import is being applied.
    kestrova::startup::testing::FaultyRegistry faulty(m_machine.loadRegistry());
    faulty.refuseValueDeletes = true;
    const auto in = file(std::string(kHeader) + "[HKEY_CURRENT_USER\\Software\\KvRound]\r\n\"new\"=\"2\"\r\n" +
                         "\"old\"=-\r\n");

    const auto summary = importRegFileAndSave(faulty, in, "in.reg");
    ASSERT_FALSE(summary.ok());
    EXPECT_EQ(summary.error().line, 5) << summary.error().describe();
    EXPECT_NE(summary.error().message.find("nothing was imported"), std::string::npos) << summary.error().describe();
    EXPECT_EQ(summary.error().message.find("were imported"), std::string::npos) << summary.error().describe();
    // The hive files are unchanged, so the half-applied registry was never saved.
    EXPECT_EQ(folderContents(m_machine.folder()), hives);
}

// An import file that is a pipe or a device is refused at once instead of blocking or growing.
TEST_F(RegImportTest, AnImportThatIsAPipeOrADeviceIsRefused)
{
    const auto pipe = m_folder.path() / "pipe.reg";
    // A FIFO with no writer would block a plain read, and /dev/zero never ends.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::filesystem::path& hostile : {pipe, std::filesystem::path("/dev/zero")}) {
        const auto summary = importRegFile(*m_registry, hostile, "in.reg");
        ASSERT_FALSE(summary.ok()) << hostile;
        // The refusal names the display name as well.
        EXPECT_EQ(summary.error().file, "in.reg");
        EXPECT_NE(summary.error().message.find("only files are read"), std::string::npos)
            << summary.error().describe();
    }
}
