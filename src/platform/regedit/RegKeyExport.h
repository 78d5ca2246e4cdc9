// Exporting a key with its whole subtree into a .reg file, as the platform's editor does with
// /E: the header line, an empty line, then for each key depth first in the registry's order its
// [full path] line, its values and an empty line. The file is 8-bit (UTF-8, no byte-order mark)
// with CRLF line ends, in either format. Link keys are followed: their target's content appears
// under the link's name.
#pragma once

#include "platform/Result.h"
#include "platform/regedit/RegFileFormat.h"
#include "platform/registry/Registry.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrova::platform {

// `fullKeyPath` starts with a root's full name, spelled in the file as given. A key that does
// not exist, a key name that cannot be written on one line (it holds a line break) and a loop
// of links are refused.
Result<std::string> exportKeyText(Registry& registry, std::string_view fullKeyPath, RegFileFormat format);

// As exportKeyText, written atomically to `hostFile`; on failure no file is written.
Status exportKey(Registry& registry, std::string_view fullKeyPath, RegFileFormat format,
                 const std::filesystem::path& hostFile);

} // namespace kestrova::platform
