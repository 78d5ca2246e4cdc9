#include "platform/registry/KeyTreeWalk.h"

#include <cstddef>
#include <vector>

namespace kestrova::platform {

namespace {

// A key entered and not yet left, with the index of its next subkey to walk.
struct OpenKey {
    const RegistryKey* key;
    std::size_t nextSubkey = 0;
};

// Shows the key and its values; true when its subkeys are to be walked.
bool enter(const RegistryKey& key, int depth, RegistryWalker& walker)
{
    if (!walker.enterKey(key.name(), depth, key.isLink()))
        return false;
    if (key.isLink())
        return true;
    for (const RegistryValue& value : key.values())
        walker.value(value.name(), value.type(), value.data());
    return true;
}

} // namespace

void walkKeyTree(const RegistryKey& start, RegistryWalker& walker)
{
    if (!enter(start, 0, walker))
        return;
    std::vector<OpenKey> open{{&start}};
    while (!open.empty()) {
        OpenKey& top = open.back();
        const auto& subkeys = top.key->subkeys();
        if (top.key->isLink() || top.nextSubkey == subkeys.size()) {
            open.pop_back();
            walker.leaveKey();
            continue;
        }
        const RegistryKey& child = *subkeys[top.nextSubkey++];
        if (enter(child, static_cast<int>(open.size()), walker))
            open.push_back({&child});
    }
}

} // namespace kestrova::platform
