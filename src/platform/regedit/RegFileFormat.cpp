/*
 * Maps between the two header lines and the format enum, and picks a format from a Windows version
 * string.
 */
#include "platform/regedit/RegFileFormat.h"

#include <charconv>

namespace kestrova::platform {

namespace {

bool sameText(std::u16string_view units, std::string_view ascii)
{
    if (units.size() != ascii.size())
        return false;
    // Each unit must equal the ASCII byte exactly. So a header is matched case-sensitively, and a
    // line that holds any other unit never matches.
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i] != static_cast<unsigned char>(ascii[i]))
            return false;
    return true;
}

} // namespace

std::string_view headerLine(RegFileFormat format)
{
    return format == RegFileFormat::Regedit4 ? kRegedit4Header : kVersion5Header;
}

std::optional<RegFileFormat> formatOfHeader(std::u16string_view line)
{
    if (sameText(line, kRegedit4Header))
        return RegFileFormat::Regedit4;
    if (sameText(line, kVersion5Header))
        return RegFileFormat::Version5;
    return std::nullopt;
}

RegFileFormat formatForOsVersion(std::string_view osVersion)
{
    unsigned major = 0;
    const auto [end, error] = std::from_chars(osVersion.data(), osVersion.data() + osVersion.size(), major);
    // Only the leading number counts: "4.0" gives 4 and REGEDIT4, and "10.0" gives 10. An empty or
    // non-numeric string leaves known false and gives Version5.
    const bool known = error == std::errc() && end != osVersion.data();
    return known && major < 5 ? RegFileFormat::Regedit4 : RegFileFormat::Version5;
}

} // namespace kestrova::platform
