#include "platform/registry/RegistryValue.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kestrova::platform {

namespace {

std::size_t unitsFor(std::size_t nameLength, std::size_t dataSize)
{
    return nameLength + (dataSize + 1) / 2;
}

} // namespace

RegistryValue::RegistryValue(std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data,
                             std::pmr::memory_resource* memory)
    : m_memory(memory), m_nameLength(static_cast<std::uint32_t>(name.size())),
      m_dataSize(static_cast<std::uint32_t>(data.size())), m_type(type)
{
    m_storage = static_cast<char16_t*>(memory->allocate(storageBytes(), alignof(char16_t)));
    std::copy(name.begin(), name.end(), m_storage);
    if (!data.empty())
        std::memcpy(m_storage + name.size(), data.data(), data.size());
}

RegistryValue::RegistryValue(const RegistryValue& other) : RegistryValue(other.name(), other.type(), other.data()) {}

RegistryValue& RegistryValue::operator=(const RegistryValue& other)
{
    if (this != &other)
        *this = RegistryValue(other);
    return *this;
}

RegistryValue::RegistryValue(RegistryValue&& other) noexcept
    : m_storage(std::exchange(other.m_storage, nullptr)), m_memory(other.m_memory),
      m_nameLength(std::exchange(other.m_nameLength, 0)), m_dataSize(std::exchange(other.m_dataSize, 0)),
      m_type(other.m_type)
{
}

RegistryValue& RegistryValue::operator=(RegistryValue&& other) noexcept
{
    if (this != &other) {
        release();
        m_storage = std::exchange(other.m_storage, nullptr);
        m_memory = other.m_memory;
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
    *this = RegistryValue(name(), type, data, m_memory);
}

std::size_t RegistryValue::storageBytes() const
{
    return unitsFor(m_nameLength, m_dataSize) * sizeof(char16_t);
}

void RegistryValue::release()
{
    if (m_storage)
        m_memory->deallocate(m_storage, storageBytes(), alignof(char16_t));
    m_storage = nullptr;
}

} // namespace kestrova::platform
