/*
 * Walks a key's subkeys by index through the enumeration state that RegistryAccess keeps, hands
 * each trimmed name to a callback, and moves the index on or not according to the outcome.
 */
#include "cleaner/SubkeyWalk.h"

#include "cleaner/Blanks.h"

#include "platform/TextEncoding.h"
#include "system/RegistryText.h"

namespace kestrova::cleaner {

namespace {

// Both names are compared as UTF-16 through compareFolded; zero means they name the same key.
bool sameName(const std::string& a, const std::string& b)
{
    return platform::compareFolded(platform::toUtf16(a), platform::toUtf16(b)) == 0;
}

} // namespace

void walkSubkeys(CleaningContext& context, system::RegRoot root, std::string_view keyPath,
                 const std::function<SubkeyOutcome(const std::string& name)>& examine)
{
    system::RegistryAccess& registry = context.registry();
    const auto rootKey = system::RegistryAccess::rootHandle(root);
    if (!rootKey)
        return;
    const system::OpenKey parent(context.machine.registry(), *rootKey, keyPath, platform::KEY_SIX_RIGHTS);
    if (!parent.ok())
        return;
    std::uint32_t index = 0;
    std::string removedName;
    for (;;) {
        // The name comes back in registry.enumKeyName, not as a return value.
        registry.EnumRegSubKey(index, parent.handle());
        const std::string name(withoutBlanks(registry.enumKeyName));
        if (name == system::NoMoreKeys || name == system::BadKey)
            return;
        if (!removedName.empty() && sameName(name, removedName)) {
            // Reported removed, yet still there: leave it rather than loop on it.
            removedName.clear();
            ++index;
            continue;
        }
        const SubkeyOutcome outcome = examine(name);
        context.ui.Yield();
        if (outcome == SubkeyOutcome::EndPhase)
            return;
        if (outcome == SubkeyOutcome::Removed) {
            // The index stays put because the next subkey shifts into this slot: with A,B,C,D,
            // removing C at index 2 leaves D at index 2.
            removedName = name;
        } else {
            removedName.clear();
            ++index;
        }
    }
}

} // namespace kestrova::cleaner
