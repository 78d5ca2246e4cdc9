#include "cleaner/UnresolvedReference.h"

namespace kestrova::cleaner {

namespace {

// A variable's name as the platform's environment holds them. Shell placeholders in arguments
// ("%1 %2", "%*") are not names: they begin with a digit or hold a blank.
bool isVariableName(std::string_view name)
{
    if (name.empty() || (name.front() >= '0' && name.front() <= '9'))
        return false;
    return name.find_first_of(" \t\"\\/") == std::string_view::npos;
}

bool holdsVariable(std::string_view text)
{
    for (auto open = text.find('%'); open != std::string_view::npos; open = text.find('%', open + 1)) {
        const auto close = text.find('%', open + 1);
        if (close == std::string_view::npos)
            return false;
        if (isVariableName(text.substr(open + 1, close - open - 1)))
            return true;
    }
    return false;
}

// The part of the value that can hold the program's name.
std::string_view programPart(std::string_view value)
{
    const auto start = value.find_first_not_of(" \t");
    if (start == std::string_view::npos || value[start] != '"')
        return value;
    const auto close = value.find('"', start + 1);
    return value.substr(start, close == std::string_view::npos ? close : close - start + 1);
}

} // namespace

bool holdsUnresolvedReference(std::string_view value, std::string_view program)
{
    return program.starts_with('%') || holdsVariable(programPart(value));
}

} // namespace kestrova::cleaner
