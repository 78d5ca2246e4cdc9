#include "platform/regedit/RegValueLine.h"

#include "platform/TextEncoding.h"
#include "platform/regedit/RegEscapes.h"
#include "platform/registry/WrappedHex.h"

#include <cstdio>
#include <optional>
#include <span>

namespace kestrova::platform {

namespace {

// The text of a REG_SZ whose string form reads back to the same bytes (even length, one
// terminating NUL and no NUL before it), without its NUL; none for any other value.
std::optional<std::u16string> exactStringForm(std::uint32_t type, std::span<const std::uint8_t> data)
{
    if (type != REG_SZ || data.size() < 2 || data.size() % 2 != 0)
        return std::nullopt;
    std::u16string units = utf16FromBytes(data);
    if (units.find(u'\0') != units.size() - 1)
        return std::nullopt;
    units.pop_back();
    return units;
}

void appendDword(std::string& line, std::span<const std::uint8_t> data)
{
    const std::uint32_t number =
        data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    char text[16];
    std::snprintf(text, sizeof text, "dword:%08x", number);
    line += text;
}

std::string hexKeyword(std::uint32_t type)
{
    if (type == REG_BINARY)
        return "hex:";
    char text[24];
    std::snprintf(text, sizeof text, "hex(%x):", type);
    return text;
}

// The bytes a hex line shows: the value's own, or, for text written in an 8-bit coding, its text
// in that coding (`converted` holds them then).
std::span<const std::uint8_t> hexBytes(std::uint32_t type, std::span<const std::uint8_t> data,
                                       const RegTextCoding& coding, std::string& converted)
{
    if (!hexIsEightBitText(type, coding))
        return data;
    std::u16string units = utf16FromBytes(data);
    if (data.size() % 2 != 0)
        units += static_cast<char16_t>(data.back());
    converted = coding.encode(units);
    return {reinterpret_cast<const std::uint8_t*>(converted.data()), converted.size()};
}

// Appends the text in quotes; returns how many UTF-16 units that took.
std::size_t appendQuoted(std::string& line, std::u16string_view text)
{
    line += '"';
    const std::size_t width = appendEscapedRegText(line, text);
    line += '"';
    return width + 2;
}

} // namespace

bool hexIsEightBitText(std::uint32_t type, const RegTextCoding& coding)
{
    return coding.isEightBit() && (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ);
}

// Each part is made in UTF-8 at once; the line's width for the hex wrap counts UTF-16 units, as
// the platform counts them.
void appendRegValueLine(std::string& out, std::u16string_view name, std::uint32_t type,
                        std::span<const std::uint8_t> data, const RegTextCoding& coding)
{
    std::size_t nameWidth = 1;
    if (name.empty())
        out += '@';
    else
        nameWidth = appendQuoted(out, name);
    out += '=';
    if (const auto text = exactStringForm(type, data)) {
        appendQuoted(out, *text);
    } else if (type == REG_DWORD && data.size() == 4) {
        appendDword(out, data);
    } else {
        const std::string keyword = hexKeyword(type);
        out += keyword;
        std::string converted;
        appendWrappedHex(out, hexBytes(type, data, coding, converted), nameWidth + 1 + keyword.size(), "\\\r\n");
    }
    out += "\r\n";
}

std::string regValueLine(std::string_view name, const RegValueData& value, const RegTextCoding& coding)
{
    std::string line;
    appendRegValueLine(line, toUtf16(name), value.type, value.data, coding);
    return line;
}

} // namespace kestrova::platform
