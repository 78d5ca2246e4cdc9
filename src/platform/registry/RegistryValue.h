// One value of a key: its name, type and stored bytes, kept in a single allocation because a
// hive holds hundreds of thousands of them. A value read with its hive takes that allocation from
// the hive's arena (HiveArena.h), which gives nothing back one piece at a time; everything else
// (a copy, which may outlive the hive, or new data given to a value) lives on the heap, and the
// value frees only that.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string_view>

namespace kestrova::platform {

class HiveArena;

// String data is little-endian UTF-16, which the units of this host read as they are.
static_assert(std::endian::native == std::endian::little);

class RegistryValue {
  public:
    // A value in that arena, or on the heap when there is none.
    RegistryValue(std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data,
                  HiveArena* arena = nullptr);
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

    // Replaces type and data, on the heap; the name stays as stored.
    void assign(std::uint32_t type, std::span<const std::uint8_t> data);

  private:
    void release();

    // The name's units, then the data bytes packed into the units that follow: on the heap, or in
    // an arena, where it is left when the value goes. A hive holds many values, so no more is kept.
    char16_t* m_storage = nullptr;
    std::uint32_t m_nameLength = 0;
    std::uint32_t m_dataSize = 0;
    std::uint32_t m_type = 0;
    bool m_onHeap = true;
};

} // namespace kestrova::platform
