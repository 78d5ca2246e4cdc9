#include "cleaner/ExtensionProgram.h"

#include <array>

namespace kestrova::cleaner {

namespace {

// Distances of the dot from the end, in the order they are tried: " ^.txt" puts it 9 before the
// end, " ^.h" 7, " ^.html" 10.
constexpr std::array<std::size_t, 6> DotDistances = {6, 7, 5, 8, 9, 10};
constexpr std::size_t ExtensionLength = 3;

} // namespace

std::string extensionProgram(std::string_view data)
{
    for (const std::size_t distance : DotDistances) {
        if (data.size() <= distance)
            continue;
        const std::size_t dot = data.size() - distance - 1;
        if (data[dot] == '.')
            return std::string(data.substr(0, dot + 1 + ExtensionLength));
    }
    return std::string(data);
}

} // namespace kestrova::cleaner
