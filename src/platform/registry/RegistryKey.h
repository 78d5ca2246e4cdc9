// One key of the registry tree. Subkeys and values are both kept sorted in the registry's name
// order (compareFolded), looked up by binary search; names keep the case they were created with.
//
// Keys are shared: the tree holds them, and so do open handles, each through a KeyPtr that
// counts its holders in the key itself. A removed key is marked deleted and detached, so a handle
// that still holds it can tell instead of reaching freed memory. The keys of a hive, with their
// names, child lists and values, live in the hive's arena (HiveArena.h), which each of them keeps
// alive; keys of no hive live on the heap.
#pragma once

#include "platform/registry/FileTime.h"
#include "platform/registry/GapVector.h"
#include "platform/registry/HiveArena.h"
#include "platform/registry/RegistryValue.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova::platform {

class Hive;
class HiveTreeBuilder;
class RegistryKey;

// Where the block of one key (its key line to its last line) lies in the hive file it was read
// from. A length of 0 stands for none.
struct FileTextSpan {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
};

// A holder of a key. The count sits in the key, so a holder is one pointer wide: a hive of
// 700,000 keys holds each in its parent's child list, and a shared pointer there would cost twice
// as much. Not thread-safe: a registry is used by one thread.
class KeyPtr {
  public:
    KeyPtr() = default;
    KeyPtr(std::nullptr_t) {} // NOLINT(google-explicit-constructor): a null key, as with pointers
    KeyPtr(const KeyPtr& other) : m_key(other.m_key) { retain(); }
    KeyPtr(KeyPtr&& other) noexcept : m_key(std::exchange(other.m_key, nullptr)) {}
    KeyPtr& operator=(KeyPtr other) noexcept
    {
        std::swap(m_key, other.m_key);
        return *this;
    }
    ~KeyPtr() { release(); }

    RegistryKey* get() const { return m_key; }
    RegistryKey* operator->() const { return m_key; }
    RegistryKey& operator*() const { return *m_key; }
    explicit operator bool() const { return m_key != nullptr; }
    void reset() { KeyPtr().swap(*this); }
    void swap(KeyPtr& other) noexcept { std::swap(m_key, other.m_key); }
    friend bool operator==(const KeyPtr& a, const KeyPtr& b) { return a.m_key == b.m_key; }

  private:
    friend class RegistryKey;
    explicit KeyPtr(RegistryKey* key) : m_key(key) { retain(); }
    inline void retain();
    inline void release();

    RegistryKey* m_key = nullptr;
};

class RegistryKey {
  public:
    // A key of the hive, in its arena; the keys above the hives (\Registry, \Registry\User)
    // belong to no hive and live on the heap.
    static KeyPtr create(std::u16string_view name, Hive* hive, FileTime lastWriteTime);
    // A key of no hive held by its owner alone, the root of a tree read from text for instance.
    RegistryKey(std::u16string_view name, FileTime lastWriteTime) : RegistryKey(name, nullptr, lastWriteTime) {}
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    std::u16string_view name() const { return {m_name, m_nameLength}; }
    // The hive the key belongs to; null above the hives, and once its hive is gone.
    Hive* hive() const { return m_arena ? m_arena->hive() : nullptr; }
    RegistryKey* parent() const { return m_parent; }
    bool isDeleted() const { return m_deleted; }

    FileTime lastWriteTime() const { return m_lastWriteTime; }
    void setLastWriteTime(FileTime time)
    {
        m_lastWriteTime = time;
        forgetFileText();
    }
    bool isLink() const { return m_isLink; }
    void setLink(bool isLink)
    {
        m_isLink = isLink;
        forgetFileText();
    }
    // The optional class string (null when the key has none; an empty class is a class).
    const std::u16string* keyClass() const { return m_class.get(); }
    void setKeyClass(std::u16string keyClass)
    {
        m_class = std::make_unique<std::u16string>(std::move(keyClass));
        forgetFileText();
    }

    // The key's block in the hive file it was read from, for as long as the key is still what
    // that block says: changing its time, class, link mark or values forgets it. None for a key
    // the file lists in more than one block, or that it names only on the path of another.
    FileTextSpan fileText() const { return {m_fileTextOffset, m_fileTextLength}; }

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
    friend class KeyPtr;

    RegistryKey(std::u16string_view name, HiveArena* arena, FileTime lastWriteTime);
    static KeyPtr createIn(HiveArena* arena, std::u16string_view name, FileTime lastWriteTime);
    // Ends a key whose last holder let go.
    static void destroy(RegistryKey* key);

    std::pmr::memory_resource* memory() const;
    void setName(std::u16string_view name);
    void forgetFileText() { m_fileTextLength = 0; }
    std::size_t subkeyLowerBound(std::u16string_view name) const;

    // The fields are ordered to leave no padding: a large hive holds hundreds of thousands.
    std::uint32_t m_holders = 0;
    // Where the last child was found (see subkeyLowerBound). A registry is used by one thread.
    mutable std::uint32_t m_lastFoundSubkey = 0;
    HiveArena* m_arena;              // null for a key of no hive
    RegistryKey* m_parent = nullptr; // set while attached; a parent outlives its attached children
    FileTime m_lastWriteTime;
    const char16_t* m_name = nullptr; // taken from memory()
    std::uint32_t m_nameLength = 0;
    bool m_isLink = false;
    bool m_deleted = false;
    // While a hive file is read (HiveTreeBuilder): children or values that came out of order and
    // wait to be put in order, and whether a key line or #time line gave the time.
    bool m_subkeysUnordered = false;
    bool m_valuesUnordered = false;
    bool m_timeFromFile = false;
    bool m_listedInFile = false; // whether the file gave the key a block of its own
    std::uint32_t m_fileTextLength = 0;
    std::uint64_t m_fileTextOffset = 0;
    GapVector<KeyPtr> m_subkeys;
    std::pmr::vector<RegistryValue> m_values;
    std::unique_ptr<std::u16string> m_class; // rare, so kept out of line
};

void KeyPtr::retain()
{
    if (m_key)
        ++m_key->m_holders;
}

void KeyPtr::release()
{
    if (m_key && --m_key->m_holders == 0)
        RegistryKey::destroy(m_key);
}

} // namespace kestrova::platform
