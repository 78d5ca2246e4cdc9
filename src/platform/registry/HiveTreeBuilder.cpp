#include "platform/registry/HiveTreeBuilder.h"

#include "platform/registry/NameOrder.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace kestrova::platform {

namespace {

// Sorts by name; a stable sort keeps the items of one name in the order they were listed, so each
// merges into the one before it. Returns how many items are left at the front; the rest are
// spent.
template <class Item, class Merge> std::size_t sortMergingNames(std::span<Item> items, Merge mergeLater)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return compareNames(nameOf(a), nameOf(b)) < 0; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (kept > 0 && equalNames(nameOf(items[kept - 1]), nameOf(items[i]))) {
            mergeLater(items[kept - 1], items[i]);
            continue;
        }
        if (kept != i)
            items[kept] = std::move(items[i]);
        ++kept;
    }
    return kept;
}

} // namespace

RegistryKey& HiveTreeBuilder::subkey(RegistryKey& parent, std::u16string_view name, FileTime timeIfCreated)
{
    auto& children = parent.m_subkeys;
    if (!parent.m_subkeysUnordered && !children.empty() && compareNames(children.back()->name(), name) >= 0) {
        const auto found = findByName(children, name);
        if (found != children.end())
            return **found;
        parent.m_subkeysUnordered = true;
        m_outOfOrder = true;
    }
    KeyPtr created = RegistryKey::createIn(parent.m_arena, name, timeIfCreated);
    created->m_parent = &parent;
    children.push_back(std::move(created));
    return *children.back();
}

void HiveTreeBuilder::setTime(RegistryKey& key, FileTime time)
{
    key.m_lastWriteTime = time;
    key.m_timeFromFile = true;
}

void HiveTreeBuilder::keepFileText(RegistryKey& key, std::uint64_t offset, std::uint64_t length)
{
    const bool onlyBlock = !key.m_listedInFile && length <= UINT32_MAX;
    key.m_listedInFile = true;
    key.m_fileTextOffset = offset;
    key.m_fileTextLength = onlyBlock ? static_cast<std::uint32_t>(length) : 0;
}

void HiveTreeBuilder::setValue(RegistryKey& key, std::u16string_view name, std::uint32_t type,
                               std::span<const std::uint8_t> data)
{
    if (&key != m_valuesKey) {
        flushValues();
        m_valuesKey = &key;
    }
    if (!key.m_valuesUnordered && !m_values.empty() && compareNames(m_values.back().name(), name) >= 0) {
        const auto found = findByName(m_values, name);
        if (found != m_values.end()) {
            found->assign(type, data);
            return;
        }
        key.m_valuesUnordered = true;
        m_outOfOrder = true;
    }
    m_values.emplace_back(name, type, data, key.m_arena);
}

// Values that follow a key's earlier ones out of order (a key listed twice) are put in order,
// merged with them, by finish().
void HiveTreeBuilder::flushValues()
{
    if (!m_valuesKey)
        return;
    auto& values = m_valuesKey->m_values;
    if (!values.empty() && !m_values.empty() && compareNames(values.back().name(), m_values.front().name()) >= 0) {
        m_valuesKey->m_valuesUnordered = true;
        m_outOfOrder = true;
    }
    values.reserve(values.size() + m_values.size());
    std::move(m_values.begin(), m_values.end(), std::back_inserter(values));
    m_values.clear();
    m_valuesKey = nullptr;
}

void HiveTreeBuilder::finish()
{
    flushValues();
    if (m_outOfOrder)
        putInOrder(m_root);
    m_outOfOrder = false;
}

// Keys nest at most kMaxKeyDepth deep, so the recursion is bounded.
void HiveTreeBuilder::putInOrder(RegistryKey& key)
{
    if (key.m_subkeysUnordered)
        orderSubkeys(key);
    if (key.m_valuesUnordered)
        orderValues(key);
    for (const KeyPtr& child : key.m_subkeys)
        putInOrder(*child);
}

void HiveTreeBuilder::orderSubkeys(RegistryKey& key)
{
    key.m_subkeys.truncate(
        sortMergingNames(key.m_subkeys.items(), [](KeyPtr& into, KeyPtr& later) { merge(*into, *later); }));
    key.m_subkeysUnordered = false;
}

void HiveTreeBuilder::orderValues(RegistryKey& key)
{
    const std::size_t kept = sortMergingNames(std::span(key.m_values), [](RegistryValue& into, RegistryValue& later) {
        into.assign(later.type(), later.data());
    });
    key.m_values.erase(key.m_values.begin() + static_cast<std::ptrdiff_t>(kept), key.m_values.end());
    key.m_valuesUnordered = false;
}

// Everything listed under `later` was listed after everything under `into`. What the two say
// together stands in no one block of the file.
void HiveTreeBuilder::merge(RegistryKey& into, RegistryKey& later)
{
    into.forgetFileText();
    into.m_subkeysUnordered =
        into.m_subkeysUnordered || later.m_subkeysUnordered || (!into.m_subkeys.empty() && !later.m_subkeys.empty());
    for (KeyPtr& child : later.m_subkeys.items()) {
        child->m_parent = &into;
        into.m_subkeys.push_back(std::move(child));
    }
    into.m_valuesUnordered =
        into.m_valuesUnordered || later.m_valuesUnordered || (!into.m_values.empty() && !later.m_values.empty());
    std::move(later.m_values.begin(), later.m_values.end(), std::back_inserter(into.m_values));
    if (later.m_timeFromFile) {
        into.m_lastWriteTime = later.m_lastWriteTime;
        into.m_timeFromFile = true;
    }
    if (later.m_class)
        into.m_class = std::move(later.m_class);
    into.m_isLink = into.m_isLink || later.m_isLink;
}

} // namespace kestrova::platform
