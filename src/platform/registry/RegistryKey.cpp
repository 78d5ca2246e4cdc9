#include "platform/registry/RegistryKey.h"

#include "platform/registry/Hive.h"
#include "platform/registry/HiveArena.h"
#include "platform/registry/NameOrder.h"

#include <algorithm>

namespace kestrova::platform {

namespace {

std::pmr::memory_resource* memoryOf(Hive* hive)
{
    return hive ? hive->arena()->memory() : std::pmr::get_default_resource();
}

} // namespace

RegistryKey::RegistryKey(std::u16string_view name, Hive* hive, FileTime lastWriteTime)
    : m_name(name, memoryOf(hive)), m_hive(hive), m_lastWriteTime(lastWriteTime), m_subkeys(memoryOf(hive)),
      m_values(memoryOf(hive))
{
}

KeyPtr RegistryKey::create(std::u16string_view name, Hive* hive, FileTime lastWriteTime)
{
    if (!hive)
        return std::make_shared<RegistryKey>(name, nullptr, lastWriteTime);
    return std::allocate_shared<RegistryKey>(ArenaAllocator<RegistryKey>(hive->arena()), name, hive, lastWriteTime);
}

// A walk looks up the child it has just enumerated, then the next one, and after removing a
// child looks for it once more: the place of the last find, or the one after it, is tried first.
std::size_t RegistryKey::subkeyLowerBound(std::u16string_view name) const
{
    const std::size_t count = m_subkeys.size();
    for (const std::size_t near : {m_lastFoundSubkey, m_lastFoundSubkey + 1}) {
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
    m_lastFoundSubkey = at;
    return m_subkeys[at];
}

KeyPtr RegistryKey::subkey(std::u16string_view name, FileTime timeIfCreated)
{
    std::size_t at = m_subkeys.size();
    if (!m_subkeys.empty() && compareNames(m_subkeys.back()->name(), name) >= 0) {
        at = subkeyLowerBound(name);
        if (at != m_subkeys.size() && equalNames(m_subkeys[at]->name(), name))
            return m_subkeys[at];
    }
    KeyPtr created = create(name, m_hive, timeIfCreated);
    created->m_parent = this;
    m_subkeys.insert(m_subkeys.begin() + static_cast<std::ptrdiff_t>(at), created);
    return created;
}

void RegistryKey::removeSubkey(RegistryKey& child)
{
    // The children are sorted by name: the child is where its name sorts.
    const std::size_t at = subkeyLowerBound(child.m_name);
    if (at == m_subkeys.size() || m_subkeys[at].get() != &child)
        return;
    child.m_deleted = true;
    child.m_parent = nullptr;
    m_subkeys.erase(m_subkeys.begin() + static_cast<std::ptrdiff_t>(at));
    m_lastFoundSubkey = at;
}

void RegistryKey::mount(const KeyPtr& hiveRoot, std::u16string name)
{
    hiveRoot->m_name.assign(name);
    hiveRoot->m_parent = this;
    m_subkeys.insert(lowerBoundByName(m_subkeys, hiveRoot->m_name), hiveRoot);
}

const RegistryValue* RegistryKey::findValue(std::u16string_view name) const
{
    const auto found = findByName(m_values, name);
    return found == m_values.end() ? nullptr : &*found;
}

void RegistryKey::setValue(std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data)
{
    if (m_values.empty() || compareNames(m_values.back().name(), name) < 0) {
        m_values.emplace_back(name, type, data, m_values.get_allocator().resource());
        return;
    }
    const auto position = lowerBoundByName(m_values, name);
    if (position != m_values.end() && equalNames(position->name(), name))
        position->assign(type, data);
    else
        m_values.emplace(position, name, type, data, m_values.get_allocator().resource());
}

bool RegistryKey::removeValue(std::u16string_view name)
{
    const auto found = findByName(m_values, name);
    if (found == m_values.end())
        return false;
    m_values.erase(found);
    return true;
}

} // namespace kestrova::platform
