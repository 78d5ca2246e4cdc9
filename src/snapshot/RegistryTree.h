// The machine's registry as the snapshot reads it: the three hives under the roots that name them
// (HKEY_LOCAL_MACHINE for system.reg, HKEY_CURRENT_USER for user.reg, HKEY_USERS\.Default for
// userdef.reg), each key once. Links are never followed, so the content of a link's target is
// not seen twice; a link is a key of its own without values or subkeys. The program's own
// settings key is left out: the snapshot itself writes it between its two runs.
#pragma once

#include "platform/Result.h"
#include "platform/registry/Registry.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::snapshot {

struct RegistryRoot {
    platform::RegHandle handle = 0;
    std::string_view below; // the key below the root handle that the hive is mounted at
    std::string_view path;  // the full path the report and the .reg files name it by
};

std::span<const RegistryRoot> registryRoots();

struct NamedValue {
    std::string name;
    platform::RegValueData value;
};

// One open key; closed when dropped.
class TreeKey {
  public:
    // A root of registryRoots(); no value when the machine has no such key.
    static std::optional<TreeKey> openRoot(platform::Registry& registry, const RegistryRoot& root);
    // The subkey `name` itself, a link not followed; no value when it is gone or is the
    // program's own settings key.
    std::optional<TreeKey> openChild(const std::string& name) const;

    TreeKey(TreeKey&& other) noexcept;
    TreeKey& operator=(TreeKey&&) = delete;
    TreeKey(const TreeKey&) = delete;
    TreeKey& operator=(const TreeKey&) = delete;
    ~TreeKey();

    const std::string& path() const { return m_path; }
    bool isLink() const { return m_isLink; }
    // In the registry's order; a link has none.
    platform::Status subkeyNames(std::vector<std::string>& names) const;
    // Read once, when the key was opened (which tells a link by them); to be moved from.
    platform::Status values(std::vector<NamedValue>& values);

  private:
    TreeKey(platform::Registry& registry, platform::RegHandle handle, std::string path);
    platform::Status readValues();

    platform::Registry* m_registry;
    platform::RegHandle m_handle;
    std::string m_path;
    std::vector<NamedValue> m_values;
    platform::Status m_valuesRead;
    bool m_isLink = false;
};

// The identity of the machine a baseline was taken on: its machine GUID, empty when it has none.
std::string machineIdentity(platform::Registry& registry);

} // namespace kestrova::snapshot
