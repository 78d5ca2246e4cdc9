// The machine's registry as the snapshot reads it: the three hives under the roots that name them
// (HKEY_LOCAL_MACHINE for system.reg, HKEY_CURRENT_USER for user.reg, HKEY_USERS\.Default for
// userdef.reg), each key once. Links are never followed, so the content of a link's target is
// not seen twice; a link is a key of its own without values or subkeys. The program's own
// settings key is left out: the snapshot itself writes it between its two runs.
#pragma once

#include "platform/Result.h"
#include "platform/registry/Registry.h"

#include <span>
#include <string>
#include <string_view>

namespace kestrova::snapshot {

struct RegistryRoot {
    platform::RegHandle handle = 0;
    std::string_view below; // the key below the root handle that the hive is mounted at
    std::string_view path;  // the full path the report and the .reg files name it by
};

std::span<const RegistryRoot> registryRoots();

// Shows the root and its subtree to the walker (see RegistryWalker), the root with depth 0 and
// named by its full path, the program's own settings key left out. False when the machine has
// no such key.
platform::Result<bool> walkRoot(platform::Registry& registry, const RegistryRoot& root,
                                platform::RegistryWalker& walker);

// The identity of the machine a baseline was taken on: its machine GUID, empty when it has none.
std::string machineIdentity(platform::Registry& registry);

} // namespace kestrova::snapshot
