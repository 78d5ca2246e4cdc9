/*
 * Keeps a value's name units and data bytes in one char16_t buffer, sized by unitsFor with the
 * data rounded up to whole units. Constructing with an arena places the buffer there; copies and
 * assign always build on the heap. release frees heap buffers only and leaves arena buffers in
 * place, and moves carry the buffer together with its heap flag.
 */
#include "platform/registry/RegistryValue.h"

#include "platform/registry/HiveArena.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kestrova::platform {

namespace {

std::size_t unitsFor(std::size_t nameLength, std::size_t dataSize)
{
    // A name of 5 units with 3 data bytes needs 5 + 2 = 7 units; the last unit's second byte is
    // slack.
    return nameLength + (dataSize + 1) / 2;
}

} // namespace

RegistryValue::RegistryValue(std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data,
                             HiveArena* arena)
    : m_nameLength(static_cast<std::uint32_t>(name.size())), m_dataSize(static_cast<std::uint32_t>(data.size())),
      m_type(type), m_onHeap(arena == nullptr)
{
    const std::size_t units = unitsFor(name.size(), data.size());
    m_storage = arena ? static_cast<char16_t*>(arena->memory()->allocate(units * sizeof(char16_t), alignof(char16_t)))
                      : new char16_t[units];
    std::copy(name.begin(), name.end(), m_storage);
    if (!data.empty())
        std::memcpy(m_storage + name.size(), data.data(), data.size());
}

// Built with no arena, so the copy lives on the heap and can outlive the hive.
RegistryValue::RegistryValue(const RegistryValue& other) : RegistryValue(other.name(), other.type(), other.data()) {}

RegistryValue& RegistryValue::operator=(const RegistryValue& other)
{
    if (this != &other)
        *this = RegistryValue(other);
    return *this;
}

RegistryValue::RegistryValue(RegistryValue&& other) noexcept
    : m_storage(std::exchange(other.m_storage, nullptr)), m_nameLength(std::exchange(other.m_nameLength, 0)),
      m_dataSize(std::exchange(other.m_dataSize, 0)), m_type(other.m_type), m_onHeap(other.m_onHeap)
{
}

RegistryValue& RegistryValue::operator=(RegistryValue&& other) noexcept
{
    if (this != &other) {
        // The old buffer goes before the other's is taken; the moved-from value keeps null
        // storage, which release handles.
        release();
        m_storage = std::exchange(other.m_storage, nullptr);
        m_onHeap = other.m_onHeap;
        m_nameLength = std::exchange(other.m_nameLength, 0);
        m_dataSize = std::exchange(other.m_dataSize, 0);
        m_type = other.m_type;
    }
    return *this;
}

RegistryValue::~RegistryValue()
{
    release();
}

void RegistryValue::assign(std::uint32_t type, std::span<const std::uint8_t> data)
{
    *this = RegistryValue(name(), type, data);
}

void RegistryValue::release()
{
    // Arena storage is left for the arena to reclaim as a whole.
    if (m_onHeap)
        delete[] m_storage;
    m_storage = nullptr;
}

} // namespace kestrova::platform
