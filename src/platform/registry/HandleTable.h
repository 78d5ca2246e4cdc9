// The open key handles: numbers that stand for a key and the rights it was opened with.
//
// A number is never handed out twice while it is open. Numbers are multiples of four from 0x100
// on, so they never equal the predefined roots (0x80000000 and up) nor the small root codes
// (1 to 6) that callers pass beside real handles.
#pragma once

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryKey.h"

#include <unordered_map>

namespace kestrova::platform {

class HandleTable {
  public:
    struct Entry {
        KeyPtr key;
        std::uint32_t access = 0;
    };

    RegHandle add(KeyPtr key, std::uint32_t access);
    // The entry of an open handle, or null.
    const Entry* find(RegHandle handle) const;
    bool remove(RegHandle handle);

  private:
    static constexpr RegHandle kFirst = 0x100;
    static constexpr RegHandle kStep = 4;
    static constexpr RegHandle kLast = 0x7FFFFFFC;

    std::unordered_map<RegHandle, Entry> m_entries;
    RegHandle m_next = kFirst;
};

} // namespace kestrova::platform
