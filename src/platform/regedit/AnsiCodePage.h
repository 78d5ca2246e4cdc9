// The machine's ANSI code page: the 8-bit text of .reg files that carry no byte-order mark.
//
// Conversions go through the C library's iconv, which knows every code page a prefix may name
// (874, 932, 936, 949, 950 and 1250 to 1258). A byte the code page leaves undefined (0x81 in
// 1252) becomes the character of the same value, as the platform's conversion does; a
// character the code page cannot hold is written as '?'.
#pragma once

#include "platform/registry/Registry.h"

#include <string>
#include <string_view>

namespace kestrova::platform {

inline constexpr unsigned kDefaultAnsiCodePage = 1252;

bool isKnownAnsiCodePage(unsigned codePage);

// The code page must be known (isKnownAnsiCodePage).
std::u16string decodeAnsi(std::string_view bytes, unsigned codePage);
std::string encodeAnsi(std::u16string_view text, unsigned codePage);

struct MachineCodePage {
    unsigned codePage = kDefaultAnsiCodePage;
    std::string note; // one line when the machine names no code page this program knows
};

// The ACP value under HKLM\System\CurrentControlSet\Control\Nls\CodePage; 1252 with a note
// when it is missing or names a code page that is not known.
MachineCodePage machineAnsiCodePage(Registry& registry);

} // namespace kestrova::platform
