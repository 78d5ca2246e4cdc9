// The two kinds of registry export file this editor writes and reads.
#pragma once

#include <optional>
#include <string_view>

namespace kestrova::platform {

enum class RegFileFormat {
    Regedit4, // "REGEDIT4": string-type hex bytes are 8-bit text
    Version5, // "Windows Registry Editor Version 5.00": string-type hex bytes are UTF-16LE
};

inline constexpr std::string_view kRegedit4Header = "REGEDIT4";
inline constexpr std::string_view kVersion5Header = "Windows Registry Editor Version 5.00";

std::string_view headerLine(RegFileFormat format);
// The format a header line announces; no value for any other line.
std::optional<RegFileFormat> formatOfHeader(std::u16string_view line);

// The format the platform's editor of a Windows version writes: the 5.00 format for versions
// "5.00" and "5.10", REGEDIT4 for every other. The undo file's header follows the same rule, so
// exports copied into it match it.
RegFileFormat formatForOsVersion(std::string_view osVersion);

} // namespace kestrova::platform
