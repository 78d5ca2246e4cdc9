// Cuts the program (or library) out of a registry value that may carry arguments.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kestrova::cleaner {

// The file a command line runs, found as the platform's process start finds it: the text in
// quotes when the value begins with one; otherwise the shortest part up to a blank that names
// an existing file (".exe" tried too), else the first word. A trailing resource index
// (vbscript.dll\2) is dropped. `fileExists` is the scan's folder test.
std::string StripArguments(std::string_view value, const std::function<bool(std::string_view)>& fileExists);

} // namespace kestrova::cleaner
