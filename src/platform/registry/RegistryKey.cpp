/*
 * Gives each key its name, its sorted subkey and value lists and its place in memory. A key of a
 * hive is built in the hive's arena and holds that arena from construction until destroy has run
 * its destructor; a key of no hive is a plain heap object. Subkey lookups go through
 * subkeyLowerBound, which tries the place of the last find before a binary search. subkey and
 * setValue append with one comparison when the new name sorts after the last one. Changing or
 * removing a value forgets the key's file text.
 */
#include "platform/registry/RegistryKey.h"

#include "platform/registry/Hive.h"
#include "platform/registry/NameOrder.h"

#include <algorithm>

namespace kestrova::platform {

RegistryKey::RegistryKey(std::u16string_view name, HiveArena* arena, FileTime lastWriteTime)
    : m_arena(arena), m_lastWriteTime(lastWriteTime), m_subkeys(memory()), m_values(memory())
{
    // The hold keeps the arena alive while the name, child list and values give memory back to it
    // in the destructor; destroy lets go of it only afterwards.
    if (m_arena)
        m_arena->retain();
    setName(name);
}

RegistryKey::~RegistryKey()
{
    // Frees the name's units through memory() while the arena is still held.
    setName({});
}

std::pmr::memory_resource* RegistryKey::memory() const
{
    return m_arena ? m_arena->memory() : std::pmr::get_default_resource();
}

void RegistryKey::setName(std::u16string_view name)
{
    char16_t* units = nullptr;
    if (!name.empty()) {
        // An empty name takes no allocation and leaves m_name null.
        units = static_cast<char16_t*>(memory()->allocate(name.size() * sizeof(char16_t), alignof(char16_t)));
        std::copy(name.begin(), name.end(), units);
    }
    // The old name is freed only after the new one is copied, so a name that views the key's
    // current storage is read before it goes.
    if (m_name)
        memory()->deallocate(const_cast<char16_t*>(m_name), m_nameLength * sizeof(char16_t), alignof(char16_t));
    m_name = units;
    m_nameLength = static_cast<std::uint32_t>(name.size());
}

KeyPtr RegistryKey::create(std::u16string_view name, Hive* hive, FileTime lastWriteTime)
{
    // Without a hive the key goes on the heap and holds no arena.
    return createIn(hive ? hive->arena() : nullptr, name, lastWriteTime);
}

KeyPtr RegistryKey::createIn(HiveArena* arena, std::u16string_view name, FileTime lastWriteTime)
{
    if (!arena)
        return KeyPtr(new RegistryKey(name, nullptr, lastWriteTime));
    // Placement in arena memory that destroy never gives back; only the destructor runs.
    void* place = arena->memory()->allocate(sizeof(RegistryKey), alignof(RegistryKey));
    return KeyPtr(new (place) RegistryKey(name, arena, lastWriteTime));
}

// The memory of a key of a hive stays in the arena (which does not reuse it); the key lets go of
// its hold on the arena last, as its members may still give memory back to it.
void RegistryKey::destroy(RegistryKey* key)
{
    // Read before the destructor runs, because the key is not used after it.
    HiveArena* const arena = key->m_arena;
    if (!arena) {
        delete key;
        return;
    }
    key->~RegistryKey();
    arena->release();
}

// A walk looks up the child it has just enumerated, then the next one, and after removing a
// child looks for it once more: the place of the last find, or the one after it, is tried first.
std::size_t RegistryKey::subkeyLowerBound(std::u16string_view name) const
{
    const std::size_t count = m_subkeys.size();
    // With children A, B, D, E and the last find at 1, a lookup of C fails at 1 (B does not sort
    // at or after C), then succeeds at 2 (B before C, D at or after it) with no binary search.
    for (const std::size_t near : {m_lastFoundSubkey, m_lastFoundSubkey + 1}) {
        // After a removal at the end, the remembered place can exceed the count.
        if (near > count)
            break;
        if ((near == 0 || compareNames(m_subkeys[near - 1]->name(), name) < 0) &&
            (near == count || compareNames(m_subkeys[near]->name(), name) >= 0))
            return near;
    }
    return lowerBoundByName(m_subkeys, name).index();
}

KeyPtr RegistryKey::findSubkey(std::u16string_view name) const
{
    const std::size_t at = subkeyLowerBound(name);
    if (at == m_subkeys.size() || !equalNames(m_subkeys[at]->name(), name))
        return nullptr;
    m_lastFoundSubkey = static_cast<std::uint32_t>(at);
    return m_subkeys[at];
}

KeyPtr RegistryKey::subkey(std::u16string_view name, FileTime timeIfCreated)
{
    std::size_t at = m_subkeys.size();
    // An empty list, or a name sorting after the last child, leaves at as the end: no search.
    if (!m_subkeys.empty() && compareNames(m_subkeys.back()->name(), name) >= 0) {
        at = subkeyLowerBound(name);
        if (at != m_subkeys.size() && equalNames(m_subkeys[at]->name(), name))
            return m_subkeys[at];
    }
    // The new key shares this key's arena, so it belongs to the same hive.
    KeyPtr created = createIn(m_arena, name, timeIfCreated);
    created->m_parent = this;
    m_subkeys.insert(m_subkeys.begin() + static_cast<std::ptrdiff_t>(at), created);
    return created;
}

void RegistryKey::removeSubkey(RegistryKey& child)
{
    // The children are sorted by name: the child is where its name sorts.
    const std::size_t at = subkeyLowerBound(child.name());
    // A key that is not at its name's place among these children is left untouched.
    if (at == m_subkeys.size() || m_subkeys[at].get() != &child)
        return;
    child.m_deleted = true;
    child.m_parent = nullptr;
    m_subkeys.erase(m_subkeys.begin() + static_cast<std::ptrdiff_t>(at));
    // A later lookup of the same or the next name hits the remembered place first.
    m_lastFoundSubkey = static_cast<std::uint32_t>(at);
}

void RegistryKey::mount(const KeyPtr& hiveRoot, std::u16string name)
{
    hiveRoot->setName(name);
    hiveRoot->m_parent = this;
    m_subkeys.insert(lowerBoundByName(m_subkeys, hiveRoot->name()), hiveRoot);
}

const RegistryValue* RegistryKey::findValue(std::u16string_view name) const
{
    const auto found = findByName(m_values, name);
    return found == m_values.end() ? nullptr : &*found;
}

void RegistryKey::setValue(std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data)
{
    // Forgotten first, whichever branch below changes the values.
    forgetFileText();
    // Appending in name order, as a hive file is read, costs one comparison.
    if (m_values.empty() || compareNames(m_values.back().name(), name) < 0) {
        m_values.emplace_back(name, type, data, m_arena);
        return;
    }
    const auto position = lowerBoundByName(m_values, name);
    // An existing value keeps its name and arena slot, but assign puts its new data on the heap.
    if (position != m_values.end() && equalNames(position->name(), name))
        position->assign(type, data);
    else
        m_values.emplace(position, name, type, data, m_arena);
}

bool RegistryKey::removeValue(std::u16string_view name)
{
    const auto found = findByName(m_values, name);
    if (found == m_values.end())
        return false;
    m_values.erase(found);
    // The file text is forgotten only when a value was really removed.
    forgetFileText();
    return true;
}

} // namespace kestrova::platform
