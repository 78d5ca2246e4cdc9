#include "snapshot/RegistryTree.h"

#include "platform/TextEncoding.h"
#include "platform/registry/NameOrder.h"

#include <algorithm>
#include <array>

namespace kestrova::snapshot {

using platform::Error;
using platform::RegHandle;
using platform::Registry;

namespace {

constexpr std::array<RegistryRoot, 3> kRoots{{
    {platform::HKEY_LOCAL_MACHINE, "", "HKEY_LOCAL_MACHINE"},
    {platform::HKEY_CURRENT_USER, "", "HKEY_CURRENT_USER"},
    {platform::HKEY_USERS, ".Default", "HKEY_USERS\\.Default"},
}};

// Where SettingsStore keeps the program's settings, the snapshot's state among them: the root,
// and the path of keys below it.
constexpr std::string_view kOwnSettingsRoot = "HKEY_CURRENT_USER";
constexpr std::array<std::u16string_view, 3> kOwnSettingsKey{u"Software", u"VB and VBA Program Settings", u"Kestrova"};

// Passes a root's walk on, naming the root by its full path and passing the program's own
// settings key over.
class SnapshotWalker final : public platform::RegistryWalker {
  public:
    SnapshotWalker(const RegistryRoot& root, platform::RegistryWalker& walker)
        : m_rootName(platform::toUtf16(root.path)), m_walker(walker),
          m_ownKeyMatched(root.path == kOwnSettingsRoot ? 0 : -1)
    {
    }

    bool enterKey(std::u16string_view name, int depth, bool isLink) override
    {
        if (depth == 0)
            return m_walker.enterKey(m_rootName, 0, isLink);
        if (isOwnSettingsKey(name, depth))
            return false;
        return m_walker.enterKey(name, depth, isLink);
    }
    void value(std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data) override
    {
        m_walker.value(name, type, data);
    }
    void leaveKey() override { m_walker.leaveKey(); }

  private:
    // Follows how far the path of the key entered matches the settings key's path: the key at
    // `depth` is entered below a parent whose path matched up to m_ownKeyMatched components.
    bool isOwnSettingsKey(std::u16string_view name, int depth)
    {
        m_ownKeyMatched = std::min(m_ownKeyMatched, depth - 1);
        const auto component = static_cast<std::size_t>(depth - 1);
        if (m_ownKeyMatched != depth - 1 || component >= kOwnSettingsKey.size() ||
            !platform::equalNames(name, kOwnSettingsKey[component]))
            return false;
        m_ownKeyMatched = depth;
        return component + 1 == kOwnSettingsKey.size();
    }

    std::u16string m_rootName;
    platform::RegistryWalker& m_walker;
    int m_ownKeyMatched; // -1: this root holds no settings key
};

} // namespace

std::span<const RegistryRoot> registryRoots()
{
    return kRoots;
}

platform::Result<bool> walkRoot(Registry& registry, const RegistryRoot& root, platform::RegistryWalker& walker)
{
    RegHandle handle = 0;
    if (registry.openKey(root.handle, root.below, platform::KEY_READ, handle) != platform::ERROR_SUCCESS)
        return false;
    SnapshotWalker snapshotWalker(root, walker);
    const platform::WinStatus walked = registry.walkTree(handle, snapshotWalker);
    registry.closeKey(handle);
    if (walked != platform::ERROR_SUCCESS)
        return Error{"cannot read the registry below " + std::string(root.path) + " (error " + std::to_string(walked) +
                     ")"};
    return true;
}

std::string machineIdentity(Registry& registry)
{
    RegHandle handle = 0;
    if (registry.openKey(platform::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Cryptography", platform::KEY_READ,
                         handle) != platform::ERROR_SUCCESS)
        return {};
    platform::RegValueData value;
    const bool found = registry.queryValue(handle, "MachineGuid", value) == platform::ERROR_SUCCESS;
    registry.closeKey(handle);
    if (!found || value.type != platform::REG_SZ)
        return {};
    std::u16string text = platform::utf16FromBytes(value.data);
    while (!text.empty() && text.back() == u'\0')
        text.pop_back();
    return platform::toUtf8(text);
}

} // namespace kestrova::snapshot
