#include "platform/regedit/RegTextLines.h"

#include "platform/TextEncoding.h"

namespace kestrova::platform {

namespace {

// Whether the first line that is not empty is the REGEDIT4 header.
bool saysRegedit4(std::string_view bytes)
{
    const std::size_t start = bytes.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || !bytes.substr(start).starts_with(kRegedit4Header))
        return false;
    const std::size_t after = start + kRegedit4Header.size();
    return after == bytes.size() || std::string_view(" \t\r\n").find(bytes[after]) != std::string_view::npos;
}

RegTextCoding eightBitCoding(std::string_view bytes, const RegFileReading& reading)
{
    if (reading.ownUndoFile && saysRegedit4(bytes) && isUtf8(bytes))
        return RegTextCoding::utf8();
    return RegTextCoding::ansi(reading.codePage);
}

} // namespace

Result<RegTextLines> RegTextLines::decode(std::string_view bytes, const RegFileReading& reading)
{
    if (bytes.starts_with(kUtf16Bom)) {
        bytes.remove_prefix(kUtf16Bom.size());
        if (bytes.size() % 2 != 0)
            return Error{"the file ends in the middle of a UTF-16 character"};
        return RegTextLines(RegTextCoding::utf16().decode(bytes), RegTextCoding::utf16());
    }
    if (bytes.starts_with(kUtf8Bom)) {
        bytes.remove_prefix(kUtf8Bom.size());
        return RegTextLines(toUtf16(bytes), RegTextCoding::utf8());
    }
    const RegTextCoding coding = eightBitCoding(bytes, reading);
    // Files can be large: the code page's converter is fastest on the whole file at once.
    return RegTextLines(coding.decode(bytes), coding);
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
