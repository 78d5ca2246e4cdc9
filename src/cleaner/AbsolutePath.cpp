/*
 * Tests for a drive path such as "C:\x" or a network path beginning "\\".
 */
#include "cleaner/AbsolutePath.h"

namespace kestrova::cleaner {

bool isAbsolutePath(std::string_view path)
{
    return (path.size() >= 3 && path.substr(1, 2) == ":\\") || path.starts_with("\\\\");
}

} // namespace kestrova::cleaner
