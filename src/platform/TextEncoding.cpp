/*
 * Converts text between UTF-8 and UTF-16, and between UTF-16 and little-endian bytes, and compares
 * text without regard to case. decodeSequence is the one UTF-8 decoder, shared by toUtf16 and
 * isUtf8, so both accept the same sequences, encoded surrogates included. Case folding maps each
 * UTF-16 unit on its own through a table filled once from the C library's UTF-8 locale, and ASCII
 * is handled without the table.
 */
#include "platform/TextEncoding.h"

#include <array>
#include <clocale>
#include <cwctype>
#include <locale.h>

namespace kestrova::platform {

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    appendUtf8(out, text);
    return out;
}

void appendUtf8(std::string& out, std::u16string_view text)
{
    // ASCII, the common case, is copied unit for byte into room made once; from the first unit
    // beyond it on, the rest is encoded unit by unit.
    const std::size_t start = out.size();
    out.resize(start + text.size());
    std::size_t i = 0;
    for (; i < text.size() && text[i] < 0x80; ++i)
        out[start + i] = static_cast<char>(text[i]);
    if (i == text.size())
        return;
    // Drops the room reserved for the units not yet copied; each later code point is appended as
    // one to four bytes.
    out.resize(start + i);
    for (; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // A high unit followed by a low one joins into one code point: D83D DE00 gives
            // 0x1F600, written as F0 9F 98 80. A lone surrogate is written as three bytes.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
}

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one sequence at text[i]; returns its length, or 0 when it is not valid (WTF-8 allowed).
std::size_t decodeSequence(std::string_view text, std::size_t i, std::uint32_t& cp)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    // C0 and C1 are left out because they could only start overlong two-byte forms, and leads from
    // F5 up would go past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if (!isContinuation(byte))
            return 0;
        cp = (cp << 6) | (byte & 0x3F);
    }
    // The lead byte alone cannot rule out E0 or F0 forms that put a small code point in more
    // bytes, so the value is checked after decoding: E0 80 80 decodes to 0 and is refused.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

std::u16string toUtf16(std::string_view text)
{
    // No text takes more units than bytes: sized for that once and cut to length at the end, so
    // that the common ASCII byte costs a store and no check of room.
    std::u16string out(text.size(), u'\0');
    char16_t* unit = out.data();
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            *unit++ = static_cast<char16_t>(byte);
            ++i;
            continue;
        }
        std::uint32_t cp = 0;
        const std::size_t length = decodeSequence(text, i, cp);
        // A byte that starts no valid sequence becomes one unit of the same value, so no text is
        // refused here.
        if (length == 0) {
            *unit++ = static_cast<char16_t>(byte);
            ++i;
            continue;
        }
        // A code point past the BMP takes two units for its four bytes, so the output never grows
        // past the byte count.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *unit++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *unit++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *unit++ = static_cast<char16_t>(cp);
        }
        i += length;
    }
    out.resize(static_cast<std::size_t>(unit - out.data()));
    return out;
}

bool isUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        if (static_cast<unsigned char>(text[i]) < 0x80)
            ++i;
        else if (const std::size_t length = decodeSequence(text, i, cp); length != 0)
            i += length;
        else
            return false;
    }
    return true;
}

std::u16string utf16FromBytes(std::span<const std::uint8_t> bytes)
{
    // Two bytes make each unit, low byte first; an odd last byte is dropped.
    std::u16string out(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return out;
}

std::vector<std::uint8_t> bytesFromUtf16(std::u16string_view text)
{
    // Bytes come in the same order as utf16FromBytes reads them: low byte first, then high byte.
    std::vector<std::uint8_t> out(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        out[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
    return out;
}

namespace {

// The Unicode simple lower-case mapping of every BMP unit, taken once from the C library's
// UTF-8 locale (a read-only table; the process locale is never changed).
struct FoldTable {
    std::array<char16_t, 0x10000> lower{};
    FoldTable()
    {
        locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        for (std::uint32_t unit = 0; unit < lower.size(); ++unit) {
            std::uint32_t folded = unit;
            // ASCII is folded directly, so the table holds its mappings even if the locale cannot
            // be made. Surrogate units, and every unit when there is no locale, map to themselves.
            if (unit >= 'A' && unit <= 'Z')
                folded = unit + ('a' - 'A');
            else if (utf8 && unit >= 0x80 && (unit < 0xD800 || unit > 0xDFFF))
                folded = static_cast<std::uint32_t>(towlower_l(static_cast<wint_t>(unit), utf8));
            // A mapping that would leave the BMP keeps the unit as it is, since one unit must stay
            // one unit.
            lower[unit] = folded < 0x10000 ? static_cast<char16_t>(folded) : static_cast<char16_t>(unit);
        }
        if (utf8)
            freelocale(utf8);
    }
};

const FoldTable& foldTable()
{
    // The table is built only on the first non-ASCII lookup, and the function-local static makes
    // that build happen once.
    static const FoldTable table;
    return table;
}

} // namespace

char16_t foldCase(char16_t unit)
{
    if (unit < 0x80)
        return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 32) : unit;
    return foldTable().lower[unit];
}

std::u16string foldCase(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& unit : out)
        unit = foldCase(unit);
    return out;
}

int compareFolded(std::u16string_view a, std::u16string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t x = foldCase(a[i]);
        const char16_t y = foldCase(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool equalFolded(std::u16string_view a, std::u16string_view b)
{
    // The size check answers for unequal lengths without folding any unit.
    return a.size() == b.size() && compareFolded(a, b) == 0;
}

std::string asciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace kestrova::platform
