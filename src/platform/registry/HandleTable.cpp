#include "platform/registry/HandleTable.h"

namespace kestrova::platform {

RegHandle HandleTable::add(KeyPtr key, std::uint32_t access)
{
    // After the numbers run out they start again, stepping over those still open.
    while (m_entries.contains(m_next))
        m_next = m_next == kLast ? kFirst : m_next + kStep;
    const RegHandle handle = m_next;
    m_next = m_next == kLast ? kFirst : m_next + kStep;
    m_entries.emplace(handle, Entry{std::move(key), access});
    return handle;
}

const HandleTable::Entry* HandleTable::find(RegHandle handle) const
{
    const auto found = m_entries.find(handle);
    return found == m_entries.end() ? nullptr : &found->second;
}

bool HandleTable::remove(RegHandle handle)
{
    return m_entries.erase(handle) != 0;
}

} // namespace kestrova::platform
