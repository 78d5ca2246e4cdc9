#include "cleaner/ValueWalk.h"

#include "platform/TextEncoding.h"
#include "system/RegistryText.h"

#include <optional>

namespace kestrova::cleaner {

namespace {

bool sameName(const std::string& a, const std::string& b)
{
    return platform::equalFolded(platform::toUtf16(a), platform::toUtf16(b));
}

} // namespace

bool walkValues(CleaningContext& context, system::RegRoot root, std::string_view keyPath,
                const std::function<ValueOutcome(const std::string& name)>& examine)
{
    const auto rootKey = system::RegistryAccess::rootHandle(root);
    if (!rootKey)
        return false;
    platform::Registry& registry = context.machine.registry();
    const system::OpenKey key(registry, *rootKey, keyPath, platform::KEY_SIX_RIGHTS);
    if (!key.ok())
        return false;
    std::uint32_t index = 0;
    std::string name;
    std::optional<std::string> removedName;
    platform::RegValueData ignoredData; // the scans read the data through GetRegValue
    for (;;) {
        context.ui.Yield();
        // Names and data come whole, with no buffers to size: any failure means the key can no
        // longer be read (it was removed under the walk), and trying further indexes would
        // never end.
        if (registry.enumValue(key.handle(), index, name, ignoredData) != platform::ERROR_SUCCESS)
            return true;
        if (removedName && sameName(name, *removedName)) {
            // Reported removed, yet still there: leave it rather than loop on it.
            removedName.reset();
            ++index;
            continue;
        }
        context.scan().enumValueName = name;
        if (examine(name) == ValueOutcome::Removed) {
            removedName = name;
        } else {
            removedName.reset();
            ++index;
        }
    }
}

} // namespace kestrova::cleaner
