// The environment variables a program on the machine sees, for expanding REG_EXPAND_SZ values
// as the platform does: the standard ones derived from the machine's folders, then the system
// environment of the registry, then the user's.
#pragma once

#include "platform/registry/Registry.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::system {

class MachineEnvironment {
public:
    // of32BitView: the program folders are those a 32-bit program on a 64-bit machine sees.
    static MachineEnvironment read(platform::Registry& registry, const std::string& windowsDir,
                                   bool of32BitView = false);

    void set(std::string_view name, std::string value);
    std::optional<std::string> lookup(std::string_view name) const;

    // Replaces every %NAME% the environment defines; an unknown %NAME% stays as written, and so
    // does a lone %.
    std::string expand(std::string_view text) const;

private:
    std::map<std::string, std::string> m_variables; // keyed by the lower-cased name
};

} // namespace kestrova::system
