#include "platform/regedit/RegTextLines.h"

#include "platform/TextEncoding.h"

#include <cstdint>
#include <span>

namespace kestrova::platform {

namespace {

constexpr std::string_view kUtf16Bom = "\xFF\xFE";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

} // namespace

Result<RegTextLines> RegTextLines::decode(std::string_view bytes)
{
    if (bytes.starts_with(kUtf16Bom)) {
        bytes.remove_prefix(kUtf16Bom.size());
        if (bytes.size() % 2 != 0)
            return Error{"the file ends in the middle of a UTF-16 character"};
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        return RegTextLines(utf16FromBytes(std::span(data, bytes.size())));
    }
    if (bytes.starts_with(kUtf8Bom))
        bytes.remove_prefix(kUtf8Bom.size());
    return RegTextLines(toUtf16(bytes));
}

bool RegTextLines::next(std::u16string_view& line)
{
    if (m_position >= m_text.size())
        return false;
    // A plain loop: find_first_of on UTF-16 text scans the set for every unit, several times slower.
    std::size_t end = m_position;
    while (end < m_text.size() && m_text[end] != u'\n' && m_text[end] != u'\r')
        ++end;
    line = std::u16string_view(m_text).substr(m_position, end - m_position);
    m_position = end + 1;
    if (end + 1 < m_text.size() && m_text[end] == u'\r' && m_text[end + 1] == u'\n')
        ++m_position;
    ++m_lineNumber;
    return true;
}

} // namespace kestrova::platform
