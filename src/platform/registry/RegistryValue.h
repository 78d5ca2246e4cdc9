// One value of a key: its name, type and stored bytes, kept in a single allocation because a
// hive holds hundreds of thousands of them. A value of a hive's tree takes that allocation from
// the hive's arena (HiveArena.h); a copy is made on the heap, so it may outlive the hive.
#pragma once

#include <bit>
#include <cstdint>
#include <memory_resource>
#include <span>
#include <string_view>

namespace kestrova::platform {

// String data is little-endian UTF-16, which the units of this host read as they are.
static_assert(std::endian::native == std::endian::little);

class RegistryValue {
  public:
    RegistryValue(std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data,
                  std::pmr::memory_resource* memory = std::pmr::get_default_resource());
    RegistryValue(const RegistryValue& other);
    RegistryValue& operator=(const RegistryValue& other);
    RegistryValue(RegistryValue&& other) noexcept;
    RegistryValue& operator=(RegistryValue&& other) noexcept;
    ~RegistryValue();

    std::u16string_view name() const { return {m_storage, m_nameLength}; }
    std::uint32_t type() const { return m_type; }
    std::span<const std::uint8_t> data() const
    {
        return {reinterpret_cast<const std::uint8_t*>(m_storage + m_nameLength), m_dataSize};
    }

    // The data as UTF-16 units (an odd last byte left out), for string types.
    std::u16string_view dataUnits() const { return {m_storage + m_nameLength, m_dataSize / 2}; }

    // Replaces type and data; the name stays as stored.
    void assign(std::uint32_t type, std::span<const std::uint8_t> data);

  private:
    void release();
    std::size_t storageBytes() const;

    // The name's units, then the data bytes packed into the units that follow; taken from m_memory.
    char16_t* m_storage = nullptr;
    std::pmr::memory_resource* m_memory = nullptr;
    std::uint32_t m_nameLength = 0;
    std::uint32_t m_dataSize = 0;
    std::uint32_t m_type = 0;
};

} // namespace kestrova::platform
