// One value as a .reg file line, in the forms and the wrapping of the platform's editor, and
// exact: importing the line gives back the stored type and bytes. One exception is the
// platform's own: string-type data that does not end in a NUL comes back with one.
#pragma once

#include "platform/regedit/RegTextCoding.h"
#include "platform/registry/Registry.h"

#include <span>
#include <string>
#include <string_view>

namespace kestrova::platform {

// "name"=data (or @=data for the default value), as UTF-8 text, ended by CRLF; hex data wrapped
// over several lines. The string form is used only where it keeps every byte (a REG_SZ with
// one terminating NUL and no other), dword: only for a 4-byte REG_DWORD; anything else is hex.
//
// `coding` is the coding of the file the line goes into. In an 8-bit file the hex bytes of
// REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ are 8-bit text of that coding, converted from the
// stored UTF-16; odd-length data cannot be expressed that way, so its last byte is written as a
// character of its own and comes back followed by a zero byte.
std::string regValueLine(std::string_view name, const RegValueData& value, const RegTextCoding& coding);
// The same from the name as stored (UTF-16) and the stored bytes, appended to `out`.
void appendRegValueLine(std::string& out, std::u16string_view name, std::uint32_t type,
                        std::span<const std::uint8_t> data, const RegTextCoding& coding);

// Whether string-type hex bytes of this type are 8-bit text in a file of this coding.
bool hexIsEightBitText(std::uint32_t type, const RegTextCoding& coding);

} // namespace kestrova::platform
