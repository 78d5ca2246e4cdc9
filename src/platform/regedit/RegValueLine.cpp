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
std::optional<std::u16string> exactStringForm(const RegValueData& value)
{
    if (value.type != REG_SZ || value.data.size() < 2 || value.data.size() % 2 != 0)
        return std::nullopt;
    std::u16string units = utf16FromBytes(value.data);
    if (units.find(u'\0') != units.size() - 1)
        return std::nullopt;
    units.pop_back();
    return units;
}

std::string dwordData(const std::vector<std::uint8_t>& data)
{
    const std::uint32_t number =
        data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    char text[16];
    std::snprintf(text, sizeof text, "dword:%08x", number);
    return text;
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
std::span<const std::uint8_t> hexBytes(const RegValueData& value, const RegTextCoding& coding, std::string& converted)
{
    if (!hexIsEightBitText(value.type, coding))
        return value.data;
    std::u16string units = utf16FromBytes(value.data);
    if (value.data.size() % 2 != 0)
        units += static_cast<char16_t>(value.data.back());
    converted = coding.encode(units);
    return {reinterpret_cast<const std::uint8_t*>(converted.data()), converted.size()};
}

std::u16string inQuotes(std::u16string_view text)
{
    std::u16string out(1, u'"');
    out += escapeRegText(text);
    out += u'"';
    return out;
}

} // namespace

bool hexIsEightBitText(std::uint32_t type, const RegTextCoding& coding)
{
    return coding.isEightBit() && (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ);
}

// Each part is made in UTF-8 at once; the line's width for the hex wrap counts UTF-16 units, as
// the platform counts them.
std::string regValueLine(std::string_view name, const RegValueData& value, const RegTextCoding& coding)
{
    const std::u16string start = name.empty() ? std::u16string(u"@=") : inQuotes(toUtf16(name)) + u'=';
    std::string line = toUtf8(start);
    if (const auto text = exactStringForm(value)) {
        line += toUtf8(inQuotes(*text));
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        line += dwordData(value.data);
    } else {
        const std::string keyword = hexKeyword(value.type);
        line += keyword;
        std::string converted;
        appendWrappedHex(line, hexBytes(value, coding, converted), start.size() + keyword.size(), "\\\r\n");
    }
    line += "\r\n";
    return line;
}

} // namespace kestrova::platform
