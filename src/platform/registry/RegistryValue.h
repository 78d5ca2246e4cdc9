// One value of a key: its name, type and stored bytes, kept in a single allocation because a
// hive holds hundreds of thousands of them.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace kestrova::platform {

// String data is little-endian UTF-16, which the units of this host read as they are.
static_assert(std::endian::native == std::endian::little);

class RegistryValue {
  public:
    RegistryValue(std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data);
    RegistryValue(const RegistryValue& other);
    RegistryValue& operator=(const RegistryValue& other);
    RegistryValue(RegistryValue&&) noexcept = default;
    RegistryValue& operator=(RegistryValue&&) noexcept = default;
    ~RegistryValue() = default;

    std::u16string_view name() const { return {m_storage.get(), m_nameLength}; }
    std::uint32_t type() const { return m_type; }
    std::span<const std::uint8_t> data() const
    {
        return {reinterpret_cast<const std::uint8_t*>(m_storage.get() + m_nameLength), m_dataSize};
    }

    // The data as UTF-16 units (an odd last byte left out), for string types.
    std::u16string_view dataUnits() const { return {m_storage.get() + m_nameLength, m_dataSize / 2}; }

    // Replaces type and data; the name stays as stored.
    void assign(std::uint32_t type, std::span<const std::uint8_t> data);

  private:
    // The name's units, then the data bytes packed into the units that follow.
    std::unique_ptr<char16_t[]> m_storage;
    std::uint32_t m_nameLength = 0;
    std::uint32_t m_dataSize = 0;
    std::uint32_t m_type = 0;
};

} // namespace kestrova::platform
