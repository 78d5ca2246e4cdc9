// One value as a .reg file line, in the forms and the wrapping of the platform's editor, and
// always exact: importing the line gives back the stored type and bytes.
#pragma once

#include "platform/regedit/RegFileFormat.h"
#include "platform/registry/Registry.h"

#include <string>
#include <string_view>

namespace kestrova::platform {

// "name"=data (or @=data for the default value), UTF-8, ended by CRLF; hex data wrapped over
// several lines. The string form is used only where it keeps every byte (a REG_SZ with one
// terminating NUL and no other), dword: only for a 4-byte REG_DWORD; anything else is hex.
//
// In a REGEDIT4 file the hex bytes of REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ are 8-bit text
// (UTF-8 here), converted from the stored UTF-16; odd-length data cannot be expressed that way,
// so its last byte is written as a character of its own and comes back followed by a zero byte.
std::string regValueLine(std::string_view name, const RegValueData& value, RegFileFormat format);

// Whether string-type hex bytes of this type are 8-bit text in a file of this format.
bool hexIsEightBitText(std::uint32_t type, RegFileFormat format);

} // namespace kestrova::platform
