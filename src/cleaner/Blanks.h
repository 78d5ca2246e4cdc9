// Key and file names as the scans compare them: without the blanks around them.
#pragma once

#include <string_view>

namespace kestrova::cleaner {

inline std::string_view withoutBlanks(std::string_view name)
{
    const auto first = name.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

} // namespace kestrova::cleaner
