// The registry's part of the snapshot's two runs: the baseline taken at the start, and at the
// comparison the changes since, with the undo and redo files written next to the report.
#pragma once

#include "platform/Result.h"
#include "platform/registry/Registry.h"
#include "snapshot/RegistryChanges.h"
#include "snapshot/SnapshotFiles.h"

#include <optional>
#include <string>

namespace kestrova::snapshot {

// Records the registry baseline; without a registry, removes any baseline left by an earlier
// snapshot, so that the comparison is of files only.
platform::Status takeRegistryBaseline(platform::Registry* registry, const SnapshotFiles& files);

void dropRegistryBaseline(const SnapshotFiles& files);

// What the comparison says of the registry.
struct RegistryFindings {
    std::optional<RegistryChanges> changes; // when the registry was compared
    std::string problem;                    // else why not: the baseline could not be used
};

// None when no registry baseline waits. A baseline that cannot be used (damaged, from another
// machine) is a problem to report, not a failure: the files are compared all the same.
std::optional<RegistryFindings> compareWithRegistryBaseline(platform::Registry* registry, const SnapshotFiles& files);

} // namespace kestrova::snapshot
