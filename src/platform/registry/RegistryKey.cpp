#include "platform/registry/RegistryKey.h"

#include "platform/TextEncoding.h"

#include <algorithm>

namespace kestrova::platform {

namespace {

// The registry's name order (compareFolded), quicker on the long prefixes that neighbouring names
// share: identical units fold alike, so only the rest needs folding.
int compareNames(std::u16string_view a, std::u16string_view b)
{
    const auto skip = static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    return compareFolded(a.substr(skip), b.substr(skip));
}

bool equalNames(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && compareNames(a, b) == 0;
}

std::u16string_view nameOf(const KeyPtr& key)
{
    return key->name();
}
std::u16string_view nameOf(const RegistryValue& value)
{
    return value.name();
}

// The first item whose name does not sort before `name`.
template <class Items> auto lowerBound(Items& items, std::u16string_view name)
{
    return std::lower_bound(items.begin(), items.end(), name, [](const auto& item, std::u16string_view wanted) {
        return compareNames(nameOf(item), wanted) < 0;
    });
}

template <class Items> auto findByName(Items& items, std::u16string_view name)
{
    const auto found = lowerBound(items, name);
    return (found != items.end() && equalNames(nameOf(*found), name)) ? found : items.end();
}

} // namespace

RegistryKey::RegistryKey(std::u16string name, Hive* hive, FileTime lastWriteTime)
    : m_name(std::move(name)), m_hive(hive), m_lastWriteTime(lastWriteTime)
{
}

KeyPtr RegistryKey::findSubkey(std::u16string_view name) const
{
    const auto found = findByName(m_subkeys, name);
    return found == m_subkeys.end() ? nullptr : *found;
}

KeyPtr RegistryKey::subkey(std::u16string_view name, FileTime timeIfCreated)
{
    auto position = m_subkeys.end();
    if (!m_subkeys.empty() && compareNames(m_subkeys.back()->name(), name) >= 0) {
        position = lowerBound(m_subkeys, name);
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
    const auto found =
        std::find_if(m_subkeys.begin(), m_subkeys.end(), [&](const KeyPtr& key) { return key.get() == &child; });
    if (found == m_subkeys.end())
        return;
    child.m_deleted = true;
    child.m_parent = nullptr;
    m_subkeys.erase(found);
}

void RegistryKey::mount(const KeyPtr& hiveRoot, std::u16string name)
{
    hiveRoot->m_name = std::move(name);
    hiveRoot->m_parent = this;
    m_subkeys.insert(lowerBound(m_subkeys, hiveRoot->m_name), hiveRoot);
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
    const auto position = lowerBound(m_values, name);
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
