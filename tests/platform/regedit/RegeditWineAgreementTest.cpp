// Our registry editor against Wine's: what each stores from the same .reg files, and the bytes
// each exports of the same keys.
//
// The table of 8-bit files (EightBitFileCases.h) is checked without Wine. The differential test
// runs only where Wine is installed and a ready prefix can be copied (KESTROVA_FRESH_PREFIX, by
// default /work/prefixes/win64-fresh); it never writes to that prefix, only to its copy.
#include "EightBitFileCases.h"
#include "RegistryTree.h"
#include "platform/TextEncoding.h"
#include "platform/regedit/AnsiCodePage.h"
#include "platform/regedit/RegEscapes.h"
#include "platform/regedit/RegFileParser.h"
#include "platform/regedit/RegImport.h"
#include "platform/regedit/RegKeyExport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <span>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace kestrova::platform;
namespace support = kestrova::platform::testing;
using kestrova::testing::readFile;
using kestrova::testing::TempFolder;
using kestrova::testing::writeFile;

namespace {

TEST(RegeditEightBitFiles, StoreWhatThePlatformsEditorStores)
{
    const auto& cases = support::eightBitFileCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const auto content = parseRegFile(support::eightBitFile(c, i), "case.reg", {1252, false});
        ASSERT_TRUE(content.ok()) << c.label << ": " << content.error().describe();
        ASSERT_EQ(content->keys.size(), 1u) << c.label;
        const RegFileKey& key = content->keys[0];
        EXPECT_TRUE(key.path.text().ends_with("\\" + c.expectedKeyName)) << c.label << ": " << key.path.text();
        ASSERT_EQ(key.values.size(), 1u) << c.label;
        EXPECT_EQ(key.values[0].name, c.expectedValueName) << c.label;
        EXPECT_EQ(key.values[0].value, (RegValueData{c.expectedType, c.expectedData})) << c.label;
    }
}

// ---- The differential test ----

constexpr std::string_view kDiffKey = "Software\\KvDiff";
constexpr unsigned kFiles = 240;
constexpr unsigned kSeed = 20261213;

// Text pieces for names and string data. Those of the first list are all characters of code page
// 1252 (0x80-0x9F among them, and text whose 1252 bytes form valid UTF-8: "Ã©" is C3 A9);
// the second list only goes into UTF-16 files.
const std::u16string_view kAnsiPieces[] = {
    u"a",      u"Zz",           u"x y",          u"caf\u00e9", u"\u20ac", u"\u201cq\u201d", u"\u2013",
    u"\u2122", u"\u00c3\u00a9", u"\u0160\u017e", u"\u0152",    u"=;@",    u"[b]",           u"\u00e4\u00f6\u00fc\u00df",
};
const std::u16string_view kWidePieces[] = {u"\u6f22\u5b57", u"\u041a\u043b\u044e\u0447", u"\U0001F600", u"\u0101"};

// A generator of valid .reg files: every header, both codings, CRLF or LF, every value form and
// type, continued hex, escapes, and deletions of what the file itself wrote.
class RegFileGenerator {
  public:
    explicit RegFileGenerator(unsigned seed) : m_random(seed) {}

    std::string file(unsigned index)
    {
        m_wide = chance(2);
        const bool regedit4 = chance(2);
        const std::string lineEnd = chance(2) ? "\r\n" : "\n";
        std::string text = regedit4 ? "REGEDIT4" : "Windows Registry Editor Version 5.00";
        text += "\n\n";
        if (chance(3))
            text += "; generated case " + std::to_string(index) + "\n";
        const std::string base = "HKEY_CURRENT_USER\\" + std::string(kDiffKey) + "\\F" + std::to_string(index);
        std::vector<std::string> subkeys;
        std::vector<std::pair<std::string, std::string>> written; // key path, quoted value name
        const unsigned sections = 1 + pick(3);
        for (unsigned s = 0; s < sections; ++s) {
            const std::string key = base + "\\" + toUtf8(name()) + (s > 0 && chance(2) ? "\\" + toUtf8(name()) : "");
            subkeys.push_back(key);
            text += "[" + key + "]\n";
            const unsigned values = pick(6);
            for (unsigned v = 0; v < values; ++v) {
                const std::string valueName = chance(8) ? "@" : "\"" + escaped(name()) + "\"";
                text += valueName + "=" + data() + "\n";
                if (valueName != "@")
                    written.emplace_back(key, valueName);
            }
            text += "\n";
        }
        if (!written.empty() && chance(2)) {
            const auto& [key, valueName] = written[pick(static_cast<unsigned>(written.size()))];
            text += "[" + key + "]\n" + valueName + "=-\n\n";
        }
        if (subkeys.size() > 1 && chance(2))
            text += "[-" + subkeys[1 + pick(static_cast<unsigned>(subkeys.size() - 1))] + "]\n";
        std::string withEnds;
        for (const char c : text)
            withEnds += c == '\n' ? lineEnd : std::string(1, c);
        return m_wide ? support::utf16File(withEnds) : encodeAnsi(toUtf16(withEnds), 1252);
    }

  private:
    unsigned pick(unsigned count) { return std::uniform_int_distribution<unsigned>(0, count - 1)(m_random); }
    bool chance(unsigned oneIn) { return pick(oneIn) == 0; }

    std::u16string piece()
    {
        if (m_wide && chance(3))
            return std::u16string(kWidePieces[pick(std::size(kWidePieces))]);
        return std::u16string(kAnsiPieces[pick(std::size(kAnsiPieces))]);
    }

    std::u16string name()
    {
        std::u16string text = piece();
        for (unsigned i = pick(3); i > 0; --i)
            text += piece();
        return text + static_cast<char16_t>(u'0' + m_counter++ % 10);
    }

    // Quoted-string text with its escapes; now and then an escape the editors do not know.
    std::string escaped(std::u16string_view text)
    {
        std::string out;
        for (const char16_t unit : text) {
            if (unit == u'\\' || unit == u'"')
                out += '\\';
            out += toUtf8(std::u16string(1, unit));
        }
        if (chance(6))
            out += "\\q";
        return out;
    }

    std::string stringData()
    {
        std::u16string text;
        for (unsigned i = pick(4); i > 0; --i)
            text += piece();
        std::string out = escaped(text);
        const char* extras[] = {"\\\\", "\\\"", "\\n", "\\r"};
        if (chance(3))
            out += extras[pick(4)];
        return "\"" + out + "\"";
    }

    std::string hexBytes(const std::vector<std::uint8_t>& bytes)
    {
        static constexpr char digits[] = "0123456789abcdef";
        std::string out;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                out += (i % 19 == 0) ? ",\\\n  " : ",";
            out += digits[bytes[i] >> 4];
            out += digits[bytes[i] & 0x0F];
        }
        return out;
    }

    std::vector<std::uint8_t> randomBytes()
    {
        std::vector<std::uint8_t> bytes(pick(45));
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(pick(256));
        return bytes;
    }

    // String-type data as the file's coding writes its bytes, with or without its NULs.
    std::vector<std::uint8_t> stringTypeBytes(bool multi)
    {
        std::u16string text;
        for (unsigned i = 1 + pick(3); i > 0; --i) {
            text += piece();
            if (multi || chance(4))
                text += u'\0';
        }
        if (multi && chance(2))
            text += u'\0';
        if (chance(3) && !text.empty() && text.back() == u'\0')
            text.pop_back();
        if (m_wide)
            return support::le(text);
        const std::string bytes = encodeAnsi(text, 1252);
        return {bytes.begin(), bytes.end()};
    }

    std::string data()
    {
        char number[32];
        switch (pick(7)) {
        case 0:
        case 1:
            return stringData();
        case 2: {
            const auto value = static_cast<std::uint32_t>(m_random());
            std::snprintf(number, sizeof number, chance(2) ? "dword:%08x" : "dword:%x", value >> pick(32));
            return number;
        }
        case 3:
            return "hex:" + hexBytes(randomBytes());
        case 4: {
            const unsigned types[] = {0, 3, 4, 5, 6, 8, 9, 10, 11, 0x100};
            std::snprintf(number, sizeof number, "hex(%x):", types[pick(std::size(types))]);
            return number + hexBytes(randomBytes());
        }
        default: {
            const unsigned type = 1 + pick(3); // 1, 2 or 3: 3 stands for 7
            return "hex(" + std::string(1, type == 3 ? '7' : static_cast<char>('0' + type)) +
                   "):" + hexBytes(stringTypeBytes(type == 3));
        }
        }
    }

    std::mt19937 m_random;
    bool m_wide = false;
    unsigned m_counter = 0;
};

// A generated file as readable text, for a failure message.
std::string shown(std::string_view file)
{
    if (file.starts_with("\xFF\xFE"))
        return toUtf8(
            utf16FromBytes(std::span(reinterpret_cast<const std::uint8_t*>(file.data()) + 2, file.size() - 2)));
    return toUtf8(decodeAnsi(file, 1252));
}

// An export's entries: its lines with continued hex data joined to the line it continues.
std::vector<std::string> entriesOf(const std::string& exportBytes)
{
    const std::string text = shown(exportBytes);
    std::vector<std::string> entries;
    bool continued = false;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find("\r\n", start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 2;
        if (continued)
            entries.back() += line.substr(line.find_first_not_of(' '));
        else
            entries.push_back(line);
        continued = entries.back().ends_with('\\');
        if (continued)
            entries.back().pop_back();
    }
    return entries;
}

// The bytes of a hex entry after its keyword ("=hex(4):"), or nothing when it has no such keyword.
std::optional<std::vector<std::uint8_t>> hexData(const std::string& line, std::string_view keyword)
{
    const std::size_t at = line.find(keyword);
    if (at == std::string::npos)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = at + keyword.size(); i + 1 < line.size(); i += 3)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string nameOf(const std::string& line, std::string_view keyword)
{
    return line.substr(0, line.find(keyword));
}

// Where Wine's export departs from what an exact export must write, each with why the difference
// is Wine's: whether it explains Wine's entry in place of ours.
struct WineDeparture {
    const char* why;
    bool (*explains)(const std::string& ours, const std::string& wine);
};

const WineDeparture kWineDepartures[] = {
    {"A REG_SZ that holds a NUL before its end: Wine writes the string form of the text up to the first "
     "NUL, so that importing its export loses the rest; ours writes hex(1), which gives back every byte "
     "(an export is an undo record here and must be exact).",
     [](const std::string& ours, const std::string& wine) {
         const auto bytes = hexData(ours, "=hex(1):");
         if (!bytes || bytes->size() % 2 != 0)
             return false;
         const std::u16string units = utf16FromBytes(*bytes);
         const std::size_t nul = units.find(u'\0');
         return nul != std::u16string::npos && nul + 1 != units.size() &&
                wine == nameOf(ours, "=hex(1):") + "=\"" + escapeRegText(units.substr(0, nul)) + "\"";
     }},
    {"A REG_DWORD whose data is not 4 bytes long: Wine writes dword: of the first four bytes, reading past "
     "shorter data (the missing bytes are whatever lies behind it) and dropping the rest of longer data; "
     "ours writes hex(4), which gives back the stored bytes.",
     [](const std::string& ours, const std::string& wine) {
         const auto bytes = hexData(ours, "=hex(4):");
         const std::string start = nameOf(ours, "=hex(4):") + "=dword:";
         if (!bytes || bytes->size() == 4 || !wine.starts_with(start) || wine.size() != start.size() + 8)
             return false;
         const auto number = static_cast<std::uint32_t>(std::stoul(wine.substr(start.size()), nullptr, 16));
         for (std::size_t i = 0; i < std::min<std::size_t>(bytes->size(), 4); ++i)
             if (((number >> (8 * i)) & 0xFF) != (*bytes)[i])
                 return false;
         return true;
     }},
};

// Compares two exports entry by entry: equal, or different as a listed departure says.
void expectSameExport(const std::string& ours, const std::string& wine, const char* what)
{
    const auto ourEntries = entriesOf(ours);
    const auto wineEntries = entriesOf(wine);
    ASSERT_EQ(ourEntries.size(), wineEntries.size()) << what;
    std::size_t departures = 0;
    for (std::size_t i = 0; i < ourEntries.size(); ++i) {
        if (ourEntries[i] == wineEntries[i])
            continue;
        bool explained = false;
        for (const WineDeparture& departure : kWineDepartures)
            explained = explained || departure.explains(ourEntries[i], wineEntries[i]);
        EXPECT_TRUE(explained) << what << ", entry " << i << ":\nours: " << ourEntries[i]
                               << "\nWine: " << wineEntries[i];
        departures += explained ? 1 : 0;
    }
    if (departures == 0) {
        EXPECT_TRUE(ours == wine) << what << ": the same entries, other bytes";
    }
}

std::string windowsPath(const std::filesystem::path& host)
{
    std::string path = "Z:" + host.string();
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::optional<std::filesystem::path> onPath(std::string_view program)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return std::nullopt;
}

// Runs a program of Wine's with the prefix; its exit status, -1 when it could not run.
int runWine(const std::filesystem::path& prefix, const std::vector<std::string>& arguments)
{
    std::vector<std::string> environment = {"WINEPREFIX=" + prefix.string(), "WINEDEBUG=-all"};
    for (char** entry = environ; *entry; ++entry)
        if (!std::string_view(*entry).starts_with("WINEPREFIX=") && !std::string_view(*entry).starts_with("WINEDEBUG="))
            environment.emplace_back(*entry);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A copy of the ready prefix, its wineserver ended when the test ends.
class WinePrefixCopy {
  public:
    WinePrefixCopy(const std::filesystem::path& ready, const std::filesystem::path& copy) : m_path(copy)
    {
        std::filesystem::copy(ready, copy,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    }
    // Waited for, so that no lock of the server outlives the prefix: a folder made later may get
    // the prefix's inode, and with it the lock's name.
    ~WinePrefixCopy()
    {
        runWine(m_path, {"wineserver", "-k"});
        runWine(m_path, {"wineserver", "-w"});
    }
    WinePrefixCopy(const WinePrefixCopy&) = delete;
    WinePrefixCopy& operator=(const WinePrefixCopy&) = delete;

    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

std::filesystem::path readyPrefix()
{
    const char* named = std::getenv("KESTROVA_FRESH_PREFIX");
    return named && *named ? named : "/work/prefixes/win64-fresh";
}

TEST(RegeditAgainstWine, ImportsAndExportsGeneratedFilesAsWineDoes)
{
    if (!onPath("wine") || !onPath("wineserver"))
        GTEST_SKIP() << "Wine is not installed: the comparison with Wine's regedit is skipped";
    const std::filesystem::path ready = readyPrefix();
    if (!std::filesystem::is_regular_file(ready / "system.reg"))
        GTEST_SKIP() << "no ready Wine prefix at " << ready << " (set KESTROVA_FRESH_PREFIX): comparison skipped";

    TempFolder scratch;
    const WinePrefixCopy prefix(ready, scratch / "prefix");
    auto ours = Registry::load(HiveFiles{prefix.path()});
    ASSERT_TRUE(ours.ok()) << ours.error().describe();
    ASSERT_EQ(machineAnsiCodePage(**ours).codePage, 1252u);

    // The generated files and the table of 8-bit cases, each imported by both editors.
    std::vector<std::string> wineImport = {"wine", "regedit", "/S"};
    RegFileGenerator generator(kSeed);
    std::vector<std::string> files(kFiles);
    for (unsigned i = 0; i < kFiles; ++i) {
        files[i] = generator.file(i);
        const auto host = scratch / ("gen" + std::to_string(i) + ".reg");
        writeFile(host, files[i]);
        wineImport.push_back(windowsPath(host));
        const auto imported = importRegFile(**ours, host);
        ASSERT_TRUE(imported.ok()) << imported.error().describe() << "\n" << shown(files[i]);
    }
    const auto& cases = support::eightBitFileCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto host = scratch / ("case" + std::to_string(i) + ".reg");
        writeFile(host, support::eightBitFile(cases[i], i));
        wineImport.push_back(windowsPath(host));
    }
    ASSERT_EQ(runWine(prefix.path(), wineImport), 0);
    const std::string diffKey = "HKEY_CURRENT_USER\\" + std::string(kDiffKey);
    const auto wineExport = scratch / "wine-export.reg";
    ASSERT_EQ(runWine(prefix.path(), {"wine", "regedit", "/E", windowsPath(wineExport), diffKey}), 0);
    ASSERT_EQ(runWine(prefix.path(), {"wineserver", "-w"}), 0); // the registry is saved when it ends

    auto theirs = Registry::load(HiveFiles{prefix.path()});
    ASSERT_TRUE(theirs.ok()) << theirs.error().describe();

    // Key by key, value by value.
    for (unsigned i = 0; i < kFiles; ++i) {
        const std::string key = std::string(kDiffKey) + "\\F" + std::to_string(i);
        EXPECT_EQ(support::readSubtree(**ours, HKEY_CURRENT_USER, key),
                  support::readSubtree(**theirs, HKEY_CURRENT_USER, key))
            << "generated file " << i << ":\n"
            << shown(files[i]);
    }
    // The table of 8-bit cases is what Wine stores.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const std::string key = "Software\\KvEightBit\\" + std::to_string(i) + "\\" + c.expectedKeyName;
        const auto stored = support::readSubtree(**theirs, HKEY_CURRENT_USER, key);
        ASSERT_EQ(stored.size(), 1u) << c.label;
        ASSERT_EQ(stored[0].values.size(), 1u) << c.label;
        EXPECT_EQ(stored[0].values[0].first, c.expectedValueName) << c.label;
        EXPECT_EQ(stored[0].values[0].second, (RegValueData{c.expectedType, c.expectedData})) << c.label;
    }

    // Byte for byte: our export of what we imported, and of what Wine imported.
    const std::string expected = readFile(wineExport);
    ASSERT_TRUE(expected.starts_with("\xFF\xFE"));
    const auto ourExport = scratch / "our-export.reg";
    ASSERT_TRUE(exportKey(**ours, diffKey, RegFileFormat::Version5, ourExport).ok());
    expectSameExport(readFile(ourExport), expected, "our export of our import");
    ASSERT_TRUE(exportKey(**theirs, diffKey, RegFileFormat::Version5, ourExport).ok());
    expectSameExport(readFile(ourExport), expected, "our export of Wine's import");
}

} // namespace
