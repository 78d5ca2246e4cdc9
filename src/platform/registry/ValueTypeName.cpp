/*
 * Maps a value type number to its name by indexing a table whose positions are the type numbers 0
 * to 11; entries 9 and 10 fill the gap so that each index equals its type.
 */
#include "platform/registry/ValueTypeName.h"

#include <array>

namespace kestrova::platform {

std::optional<std::string_view> valueTypeName(std::uint32_t type)
{
    static constexpr std::array<std::string_view, 12> names{"REG_NONE",
                                                            "REG_SZ",
                                                            "REG_EXPAND_SZ",
                                                            "REG_BINARY",
                                                            "REG_DWORD",
                                                            "REG_DWORD_BIG_ENDIAN",
                                                            "REG_LINK",
                                                            "REG_MULTI_SZ",
                                                            "REG_RESOURCE_LIST",
                                                            "REG_FULL_RESOURCE_DESCRIPTOR",
                                                            "REG_RESOURCE_REQUIREMENTS_LIST",
                                                            "REG_QWORD"};
    // For example 11 gives "REG_QWORD", while 12 and above give no name.
    if (type < names.size())
        return names[type];
    return std::nullopt;
}

} // namespace kestrova::platform
