#include "platform/regedit/RegValueLine.h"

#include "platform/TextEncoding.h"
#include "platform/regedit/RegEscapes.h"
#include "platform/registry/WrappedHex.h"

#include <cstdio>
#include <span>

namespace kestrova::platform {

namespace {

// A REG_SZ whose string form reads back to the same bytes: even length, one terminating NUL
// and no NUL before it.
bool hasExactStringForm(const RegValueData& value)
{
    if (value.type != REG_SZ || value.data.size() < 2 || value.data.size() % 2 != 0)
        return false;
    const std::u16string units = utf16FromBytes(value.data);
    return units.find(u'\0') == units.size() - 1;
}

std::string dwordData(const std::vector<std::uint8_t>& data)
{
    const std::uint32_t number =
        data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    char text[16];
    std::snprintf(text, sizeof text, "dword:%08x", number);
    return text;
}

std::u16string hexKeyword(std::uint32_t type)
{
    if (type == REG_BINARY)
        return u"hex:";
    char text[24];
    std::snprintf(text, sizeof text, "hex(%x):", type);
    return toUtf16(text);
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

std::string regValueLine(std::string_view name, const RegValueData& value, const RegTextCoding& coding)
{
    const std::u16string start = name.empty() ? std::u16string(u"@=") : inQuotes(toUtf16(name)) + u'=';
    std::string line;
    if (hasExactStringForm(value)) {
        const std::u16string text = utf16FromBytes(value.data);
        line = toUtf8(start + inQuotes(std::u16string_view(text).substr(0, text.size() - 1)));
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        line = toUtf8(start) + dwordData(value.data);
    } else {
        const std::u16string keyword = hexKeyword(value.type);
        line = toUtf8(start + keyword);
        std::string converted;
        appendWrappedHex(line, hexBytes(value, coding, converted), start.size() + keyword.size(), "\\\r\n");
    }
    line += "\r\n";
    return line;
}

} // namespace kestrova::platform
