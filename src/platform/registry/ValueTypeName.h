// The names the platform's tools give registry value types.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrova::platform {

// "REG_NONE" … "REG_QWORD"; none for a type number without a name, which each listing writes in
// its own way.
std::optional<std::string_view> valueTypeName(std::uint32_t type);

} // namespace kestrova::platform
