#include "platform/registry/RegistryValue.h"

#include <algorithm>
#include <cstring>

namespace kestrova::platform {

namespace {

std::unique_ptr<char16_t[]> makeStorage(std::u16string_view name, std::span<const std::uint8_t> data)
{
    const std::size_t dataUnits = (data.size() + 1) / 2;
    auto storage = std::make_unique_for_overwrite<char16_t[]>(name.size() + dataUnits);
    std::copy(name.begin(), name.end(), storage.get());
    if (!data.empty())
        std::memcpy(storage.get() + name.size(), data.data(), data.size());
    return storage;
}

} // namespace

RegistryValue::RegistryValue(std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data)
    : m_storage(makeStorage(name, data)), m_nameLength(static_cast<std::uint32_t>(name.size())),
      m_dataSize(static_cast<std::uint32_t>(data.size())), m_type(type)
{
}

RegistryValue::RegistryValue(const RegistryValue& other) : RegistryValue(other.name(), other.type(), other.data()) {}

RegistryValue& RegistryValue::operator=(const RegistryValue& other)
{
    if (this != &other)
        *this = RegistryValue(other);
    return *this;
}

void RegistryValue::assign(std::uint32_t type, std::span<const std::uint8_t> data)
{
    *this = RegistryValue(name(), type, data);
}

} // namespace kestrova::platform
