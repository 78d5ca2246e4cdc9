// How `kestrova startup list` writes the entries: one line each, with four fields separated by
// tabs: the key's full path, the value's name (empty for the default value), the type's name and
// the data as text.
#pragma once

#include "platform/registry/Registry.h"
#include "startup/StartupKeys.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova::startup {

// REG_SZ, REG_EXPAND_SZ, ...; a type without a name as "type 0x" and its number in 8 hexadecimal digits.
std::string registryTypeName(std::uint32_t type);

// Strings as stored (expandable ones unexpanded), lists of strings joined by "; ", numbers as
// hexadecimal and decimal ("0x0000002a (42)"), everything else as bytes ("01,0a,ff").
std::string listedData(const platform::RegValueData& value);

// Control characters in caret notation (a tab as ^I, a line break as ^J), so that a field never
// breaks the line or its neighbours apart.
std::string visibleText(std::string_view text);

// The whole line, with its line break.
std::string listedEntry(const StartupKey& key, std::string_view name, const platform::RegValueData& value);

} // namespace kestrova::startup
