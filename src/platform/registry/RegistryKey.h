// One key of the registry tree. Subkeys and values are both kept sorted in the registry's name
// order (compareFolded), looked up by binary search; names keep the case they were created with.
//
// Keys are shared: the tree holds them, and so do open handles. A removed key is marked deleted
// and detached, so a handle that still holds it can tell instead of reaching freed memory.
// The keys of a hive, with their names, child lists and values, live in the hive's arena
// (HiveArena.h), which each of them keeps alive; keys of no hive live on the heap.
#pragma once

#include "platform/registry/FileTime.h"
#include "platform/registry/GapVector.h"
#include "platform/registry/RegistryValue.h"

#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::platform {

class Hive;
class HiveTreeBuilder;
class RegistryKey;
using KeyPtr = std::shared_ptr<RegistryKey>;

class RegistryKey {
  public:
    // The keys above the hives (\Registry, \Registry\User) belong to no hive. Keys of a hive are
    // made with create(), in its arena.
    RegistryKey(std::u16string_view name, Hive* hive, FileTime lastWriteTime);
    static KeyPtr create(std::u16string_view name, Hive* hive, FileTime lastWriteTime);
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    std::u16string_view name() const { return m_name; }
    Hive* hive() const { return m_hive; }
    RegistryKey* parent() const { return m_parent; }
    bool isDeleted() const { return m_deleted; }

    FileTime lastWriteTime() const { return m_lastWriteTime; }
    void setLastWriteTime(FileTime time) { m_lastWriteTime = time; }
    bool isLink() const { return m_isLink; }
    void setLink(bool isLink) { m_isLink = isLink; }
    // The optional class string (null when the key has none; an empty class is a class).
    const std::u16string* keyClass() const { return m_class.get(); }
    void setKeyClass(std::u16string keyClass) { m_class = std::make_unique<std::u16string>(std::move(keyClass)); }

    const GapVector<KeyPtr>& subkeys() const { return m_subkeys; }
    KeyPtr findSubkey(std::u16string_view name) const;
    // The subkey of that name, created (in this key's hive, with that time) when missing.
    // Appending in name order, as a hive file arrives, costs one comparison.
    KeyPtr subkey(std::u16string_view name, FileTime timeIfCreated);
    // Detaches a subkey without subkeys of its own and marks it deleted.
    void removeSubkey(RegistryKey& child);
    // Attaches the root of a hive below this key under the given name.
    void mount(const KeyPtr& hiveRoot, std::u16string name);

    const std::pmr::vector<RegistryValue>& values() const { return m_values; }
    const RegistryValue* findValue(std::u16string_view name) const;
    void setValue(std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data);
    bool removeValue(std::u16string_view name);

  private:
    friend class HiveTreeBuilder;

    std::size_t subkeyLowerBound(std::u16string_view name) const;

    std::pmr::u16string m_name;
    Hive* m_hive;
    RegistryKey* m_parent = nullptr; // set while attached; a parent outlives its attached children
    FileTime m_lastWriteTime;
    GapVector<KeyPtr> m_subkeys;
    // Where the last child was found (see subkeyLowerBound). A registry is used by one thread.
    mutable std::size_t m_lastFoundSubkey = 0;
    std::pmr::vector<RegistryValue> m_values;
    std::unique_ptr<std::u16string> m_class; // rare, so kept out of line
    bool m_isLink = false;
    bool m_deleted = false;
    // While a hive file is read (HiveTreeBuilder): children or values that came out of order and
    // wait to be put in order, and whether a key line or #time line gave the time.
    bool m_subkeysUnordered = false;
    bool m_valuesUnordered = false;
    bool m_timeFromFile = false;
};

} // namespace kestrova::platform
