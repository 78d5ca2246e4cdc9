// The two kinds of registry export file this editor writes and reads.
#pragma once

#include <optional>
#include <string_view>

namespace kestrova::platform {

enum class RegFileFormat {
    Regedit4, // "REGEDIT4": written as 8-bit text in the machine's code page
    Version5, // "Windows Registry Editor Version 5.00": written as UTF-16LE
};

inline constexpr std::string_view kRegedit4Header = "REGEDIT4";
inline constexpr std::string_view kVersion5Header = "Windows Registry Editor Version 5.00";

std::string_view headerLine(RegFileFormat format);
// The format a header line announces; no value for any other line.
std::optional<RegFileFormat> formatOfHeader(std::u16string_view line);

// The format the platform's editor of a Windows version writes: REGEDIT4 for versions before
// 5.0, the 5.00 format from 5.0 on (and for a version that cannot be read). The undo file
// follows the same rule, so exports copied into it match it.
RegFileFormat formatForOsVersion(std::string_view osVersion);

} // namespace kestrova::platform
