#include "platform/registry/RegistryKey.h"

#include "platform/registry/NameOrder.h"

#include <algorithm>

namespace kestrova::platform {

RegistryKey::RegistryKey(std::u16string name, Hive* hive, FileTime lastWriteTime)
    : m_name(std::move(name)), m_hive(hive), m_lastWriteTime(lastWriteTime)
{
}

KeyPtr RegistryKey::findSubkey(std::u16string_view name) const
{
    for (const std::size_t near : {m_lastFoundSubkey, m_lastFoundSubkey + 1}) {
        if (near < m_subkeys.size() && equalNames(m_subkeys[near]->name(), name)) {
            m_lastFoundSubkey = near;
            return m_subkeys[near];
        }
    }
    const auto found = findByName(m_subkeys, name);
    if (found == m_subkeys.end())
        return nullptr;
    m_lastFoundSubkey = found.index();
    return *found;
}

KeyPtr RegistryKey::subkey(std::u16string_view name, FileTime timeIfCreated)
{
    auto position = m_subkeys.end();
    if (!m_subkeys.empty() && compareNames(m_subkeys.back()->name(), name) >= 0) {
        position = lowerBoundByName(m_subkeys, name);
        if (position != m_subkeys.end() && equalNames((*position)->name(), name))
            return *position;
    }
    auto created = std::make_shared<RegistryKey>(std::u16string(name), m_hive, timeIfCreated);
    created->m_parent = this;
    m_subkeys.insert(position, created);
    return created;
}

void RegistryKey::removeSubkey(RegistryKey& child)
{
    // The children are sorted by name: the child is where its name sorts.
    const auto found = lowerBoundByName(m_subkeys, child.m_name);
    if (found == m_subkeys.end() || found->get() != &child)
        return;
    child.m_deleted = true;
    child.m_parent = nullptr;
    m_subkeys.erase(found);
}

void RegistryKey::mount(const KeyPtr& hiveRoot, std::u16string name)
{
    hiveRoot->m_name = std::move(name);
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
        m_values.emplace_back(name, type, data);
        return;
    }
    const auto position = lowerBoundByName(m_values, name);
    if (position != m_values.end() && equalNames(position->name(), name))
        position->assign(type, data);
    else
        m_values.emplace(position, name, type, data);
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
