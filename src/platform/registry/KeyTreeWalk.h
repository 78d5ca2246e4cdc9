// The walk behind Registry::walkTree, over the keys of the tree in memory.
#pragma once

#include "platform/registry/RegistryKey.h"
#include "platform/registry/RegistryWalker.h"

namespace kestrova::platform {

// Shows `start` and everything below it to the walker (see RegistryWalker). The walk keeps its
// own stack, so a hive nested however deep cannot exhaust the program's.
void walkKeyTree(const RegistryKey& start, RegistryWalker& walker);

} // namespace kestrova::platform
