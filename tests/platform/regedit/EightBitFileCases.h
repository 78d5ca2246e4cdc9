// 8-bit .reg files (no byte-order mark) and what the platform's editor stores from each, on a
// machine whose ANSI code page is 1252. Recorded with Wine's regedit (wine 8.0, `regedit /S`
// into a fresh prefix); the differential test checks them against Wine again where it runs.
#pragma once

#include "platform/registry/Registry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::platform::testing {

// One recorded file: a header, the last key component and one value line, each as raw 8-bit file
// bytes, with the name and data the registry holds afterwards. The expected names are UTF-8, and
// expectedData is the stored bytes, which are UTF-16LE with their NUL for string types.
struct EightBitFileCase {
    const char* label;
    // This holds no line end; eightBitFile adds CRLF and a blank line after it.
    std::string_view header;       // the first line
    std::string_view keyName;      // 8-bit bytes: the last component of the key
    std::string_view valueLine;    // 8-bit bytes
    std::string expectedKeyName;   // UTF-8
    std::string expectedValueName; // UTF-8
    // This is a raw type number, not limited to the named REG_ constants; one case uses 0x100.
    std::uint32_t expectedType;
    std::vector<std::uint8_t> expectedData;
};

// eightBitFile puts every case under its own numbered subkey of this key, so cases sharing the key
// name "K" stay apart.
inline constexpr std::string_view kEightBitCasesKey = "HKEY_CURRENT_USER\\Software\\KvEightBit";

// UTF-16LE bytes of UTF-16 units.
inline std::vector<std::uint8_t> le(std::u16string_view units)
{
    std::vector<std::uint8_t> bytes;
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// The table is built once, on the first call, as a function-local static and returned by
// reference, so callers may keep the reference.
inline const std::vector<EightBitFileCase>& eightBitFileCases()
{
    using namespace std::string_view_literals;
    // The sv literals keep their trailing \0 in the view's length, which is how each string's
    // terminator reaches le. String hex types are code page bytes widened to UTF-16 units, and
    // they get one NUL only when the data does not already end in one. For example, in the 5.00
    // case hex(2):41,00,42,00 widens to the units A, NUL, B, NUL. That already ends in NUL, so the
    // result is the eight bytes 41 00 00 00 42 00 00 00.
    static const std::vector<EightBitFileCase> cases = {
        {"0x80-0x9F are the code page's characters; undefined bytes stand for themselves", "REGEDIT4", "K",
         "\"c1252\"=\"\x80\x81\x8d\x93\x94\x96\x99\xe9\"", "K", "c1252", REG_SZ,
         le(u"\u20ac\u0081\u008d\u201c\u201d\u2013\u2122\u00e9\0"sv)},
        {"bytes that form UTF-8 are still code page text", "REGEDIT4", "K", "\"utf8like\"=\"\xc3\xa9\"", "K",
         "utf8like", REG_SZ, le(u"\u00c3\u00a9\0"sv)},
        {"escapes; an unknown one drops its backslash", "REGEDIT4", "K", R"("esc"="a\qb\\c\"d\ne\rf")", "K", "esc",
         REG_SZ, le(u"aqb\\c\"d\ne\rf\0"sv)},
        {"a hand-written path loses its single backslashes", "REGEDIT4", "K", R"("path"="C:\dir\x")", "K", "path",
         REG_SZ, le(u"C:dirx\0"sv)},
        {"non-ASCII value name", "REGEDIT4", "K", "\"\xe9name\x80\"=\"x\"", "K", "\xc3\xa9name\xe2\x82\xac", REG_SZ,
         le(u"x\0"sv)},
        {"non-ASCII key name", "REGEDIT4", "\xe9key\x80", "\"v\"=\"\x93q\x94\"", "\xc3\xa9key\xe2\x82\xac", "v", REG_SZ,
         le(u"\u201cq\u201d\0"sv)},
        {"hex(2) without a NUL gets one", "REGEDIT4", "K", "\"h2\"=hex(2):41,42", "K", "h2", REG_EXPAND_SZ,
         le(u"AB\0"sv)},
        {"hex(1) with its NUL keeps one", "REGEDIT4", "K", "\"h1\"=hex(1):41,42,00", "K", "h1", REG_SZ, le(u"AB\0"sv)},
        {"hex(7) gets one NUL only", "REGEDIT4", "K", "\"h7\"=hex(7):41,00,42", "K", "h7", REG_MULTI_SZ,
         le(u"A\0B\0"sv)},
        {"hex(7) of a NUL stays one", "REGEDIT4", "K", "\"h7e\"=hex(7):00", "K", "h7e", REG_MULTI_SZ, le(u"\0"sv)},
        {"hex(2) with two NULs keeps both", "REGEDIT4", "K", "\"h2nn\"=hex(2):41,00,00", "K", "h2nn", REG_EXPAND_SZ,
         le(u"A\0\0"sv)},
        {"empty hex(1) stays empty", "REGEDIT4", "K", "\"h1e\"=hex(1):", "K", "h1e", REG_SZ, {}},
        {"string hex bytes are code page text", "REGEDIT4", "K", "\"h1u\"=hex(1):c3,a9", "K", "h1u", REG_SZ,
         le(u"\u00c3\u00a9\0"sv)},
        {"string hex byte 0x80", "REGEDIT4", "K", "\"h1odd\"=hex(1):e9,80", "K", "h1odd", REG_SZ,
         le(u"\u00e9\u20ac\0"sv)},
        {"other types keep their bytes", "REGEDIT4", "K", "\"h0\"=hex(0):01,e9", "K", "h0", REG_NONE, {0x01, 0xe9}},
        {"a type number above 0xff", "REGEDIT4", "K", "\"hex100\"=hex(100):01", "K", "hex100", 0x100, {0x01}},
        {"dword of one digit", "REGEDIT4", "K", "\"dw\"=dword:1", "K", "dw", REG_DWORD, {1, 0, 0, 0}},
        {"5.00 header, 8-bit: text in the code page", "Windows Registry Editor Version 5.00", "E\xe9", "\"s\"=\"\x80\"",
         "E\xc3\xa9", "s", REG_SZ, le(u"\u20ac\0"sv)},
        {"5.00 header, 8-bit: string hex bytes are 8-bit text",
         "Windows Registry Editor Version 5.00",
         "K",
         "\"h2\"=hex(2):41,00,42,00",
         "K",
         "h2",
         REG_EXPAND_SZ,
         {0x41, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00}},
        {"5.00 header, 8-bit: hex(1) gets a NUL", "Windows Registry Editor Version 5.00", "K", "\"h1\"=hex(1):41", "K",
         "h1", REG_SZ, le(u"A\0"sv)},
    };
    return cases;
}

// The whole file of a case, with CRLF line ends, its key below kEightBitCasesKey\<index>.
inline std::string eightBitFile(const EightBitFileCase& c, std::size_t index)
{
    // For example, index 3 with key name "K" gives the key line
    // [HKEY_CURRENT_USER\Software\KvEightBit\3\K]. keyName and valueLine are appended as raw
    // bytes, so their 8-bit characters reach the file unchanged.
    std::string file(c.header);
    file += "\r\n\r\n[";
    file += kEightBitCasesKey;
    file += "\\" + std::to_string(index) + "\\";
    file += c.keyName;
    file += "]\r\n";
    file += c.valueLine;
    file += "\r\n\r\n";
    return file;
}

} // namespace kestrova::platform::testing
