// Fields of the command line's tab-separated lines.
#pragma once

#include <string>

namespace kestrova::cli {

// Tabs and line breaks inside a field would split the fields or lines a script reads.
inline std::string oneField(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = '?';
    return text;
}

} // namespace kestrova::cli
