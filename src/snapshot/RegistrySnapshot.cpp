/*
 * Connects the registry baseline file to the snapshot's two runs. The first run replaces any old
 * baseline, and the second opens the baseline against this machine's identity and compares it with
 * the live registry.
 */
#include "snapshot/RegistrySnapshot.h"

#include "snapshot/RegistryBaseline.h"
#include "snapshot/RegistryComparison.h"
#include "snapshot/RegistryTree.h"

#include <system_error>

namespace kestrova::snapshot {

using platform::Status;

Status takeRegistryBaseline(platform::Registry* registry, const SnapshotFiles& files)
{
    // The old baseline is dropped first, so a baseline from an earlier snapshot does not remain
    // even when no new one is recorded.
    dropRegistryBaseline(files);
    if (!registry)
        return {};
    return recordRegistryBaseline(*registry, files.registryBaseline());
}

void dropRegistryBaseline(const SnapshotFiles& files)
{
    std::error_code ignored;
    std::filesystem::remove(files.registryBaseline(), ignored);
    std::filesystem::remove(files.registryBaselineJournal(), ignored);
}

std::optional<RegistryFindings> compareWithRegistryBaseline(platform::Registry* registry, const SnapshotFiles& files)
{
    if (!registry || !isPresent(files.registryBaseline()))
        return std::nullopt;
    // The machine identity is passed in, so the reader can refuse a baseline taken on another
    // machine.
    auto baseline = BaselineReader::open(files.registryBaseline(), machineIdentity(*registry));
    if (!baseline)
        return RegistryFindings{std::nullopt, baseline.error().message};
    auto changes = compareRegistry(*registry, *baseline);
    if (!changes)
        return RegistryFindings{std::nullopt, changes.error().message};
    return RegistryFindings{std::move(*changes), {}};
}

} // namespace kestrova::snapshot
