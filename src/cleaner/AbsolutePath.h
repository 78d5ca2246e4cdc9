// The absolute-path test of the scans: a drive path ("C:\...") or a network path ("\\server").
#pragma once

#include <string_view>

namespace kestrova::cleaner {

bool isAbsolutePath(std::string_view path);

} // namespace kestrova::cleaner
