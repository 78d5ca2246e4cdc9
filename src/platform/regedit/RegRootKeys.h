// Full key paths as .reg files and the editor's command line spell them: a root's full name
// (any case; abbreviations such as HKCU are not roots here, as on the platform) and the path
// below it.
#pragma once

#include "platform/registry/Registry.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::platform {

struct FullKeyPath {
    RegHandle root = 0;
    std::string rootName; // as spelled in the path
    std::string below;    // components joined by single backslashes; empty for the root itself

    // The path with the root as spelled and the rest normalised: "HKEY_CURRENT_USER\Software\X".
    std::string text() const { return below.empty() ? rootName : rootName + '\\' + below; }
};

// No value when the first component is not a root's full name. Empty components (doubled or
// trailing backslashes) are dropped.
std::optional<FullKeyPath> splitFullKeyPath(std::string_view path);

} // namespace kestrova::platform
