// Compares the registry as it is now with a baseline, in one pass over both: each key of the
// registry is read once, side by side with the baseline's rows, which come in the same order.
// Changes that Wine makes by itself at every start are left out (RegistryNoise).
#pragma once

#include "platform/Result.h"
#include "platform/registry/Registry.h"
#include "snapshot/RegistryBaseline.h"
#include "snapshot/RegistryChanges.h"

namespace kestrova::snapshot {

// A baseline whose rows are not in the order written, or that cannot be read to its end, is an
// error that says so.
platform::Result<RegistryChanges> compareRegistry(platform::Registry& registry, BaselineReader& baseline);

} // namespace kestrova::snapshot
