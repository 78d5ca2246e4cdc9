// How the text of a .reg file is stored as bytes: UTF-16LE (the file starts with the byte-order
// mark FF FE), 8-bit text in an ANSI code page, or 8-bit UTF-8 (only the undo files this program
// wrote before it wrote UTF-16). In an 8-bit file the hex bytes of the string types are 8-bit
// text of the same coding, whatever the header line says; in a UTF-16 file they are UTF-16LE.
#pragma once

#include "platform/regedit/AnsiCodePage.h"
#include "platform/regedit/RegFileFormat.h"

#include <string>
#include <string_view>

namespace kestrova::platform {

inline constexpr std::string_view kUtf16Bom = "\xFF\xFE";
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

class RegTextCoding {
  public:
    static RegTextCoding utf16() { return RegTextCoding(Kind::Utf16, 0); }
    static RegTextCoding utf8() { return RegTextCoding(Kind::Utf8, 0); }
    static RegTextCoding ansi(unsigned codePage) { return RegTextCoding(Kind::Ansi, codePage); }

    bool isEightBit() const { return m_kind != Kind::Utf16; }

    // Bytes without a byte-order mark as text, and back. UTF-16 bytes of odd length lose their
    // last byte.
    std::u16string decode(std::string_view bytes) const;
    std::string encode(std::u16string_view text) const;
    // What a whole file starts with so that it reads back in this coding: a byte-order mark,
    // none for the code page.
    std::string_view fileStart() const;

    bool operator==(const RegTextCoding&) const = default;

  private:
    enum class Kind { Utf16, Utf8, Ansi };
    RegTextCoding(Kind kind, unsigned codePage) : m_kind(kind), m_codePage(codePage) {}

    Kind m_kind;
    unsigned m_codePage;
};

// The coding this program writes a file of a format in, as the platform's editor does:
// UTF-16LE for "Windows Registry Editor Version 5.00", the machine's code page for REGEDIT4.
RegTextCoding codingOfFormat(RegFileFormat format, unsigned codePage);

// A whole file: the text (UTF-8 inside the program) in the coding, after its byte-order mark.
std::string regFileBytes(std::string_view text, const RegTextCoding& coding);

} // namespace kestrova::platform
