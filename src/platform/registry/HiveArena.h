// The memory of one hive's keys and values: taken from large blocks one after the other and
// given back all at once, when the hive and the last key of it that is still held are gone.
//
// A hive of 700,000 keys holds millions of names, values and child lists; one allocation each
// from the general heap cost a fifth of loading it, and as much again to free. Memory a key or
// value gives up (a removed key, a replaced value) is not reused; it is a small part of the hive.
//
// The hive and each live key of it count as one holder of the arena: a key still held (by a
// handle, say) after its hive is gone keeps its memory. The count lives here rather than in a
// shared pointer per key, which would cost every key of a large hive sixteen bytes more.
// A registry is used by one thread, and so is its arena.
#pragma once

#include "platform/registry/HugePageMemory.h"

#include <cstdint>
#include <memory_resource>

namespace kestrova::platform {

class Hive;

class HiveArena {
  public:
    // A new arena with its hive as the one holder.
    static HiveArena* createFor(Hive& hive) { return new HiveArena(hive); }
    HiveArena(const HiveArena&) = delete;
    HiveArena& operator=(const HiveArena&) = delete;

    std::pmr::memory_resource* memory() { return &m_memory; }
    // The hive whose keys live here, or null once that hive is gone.
    Hive* hive() const { return m_hive; }

    void retain() { ++m_holders; }
    void release()
    {
        if (--m_holders == 0)
            delete this;
    }
    // Called by the hive as it goes: it lets go of its hold, and its keys no longer name it.
    void releaseByHive()
    {
        m_hive = nullptr;
        release();
    }

  private:
    explicit HiveArena(Hive& hive) : m_memory(HugePageMemory::instance()), m_hive(&hive) {}
    ~HiveArena() = default;

    std::pmr::monotonic_buffer_resource m_memory;
    Hive* m_hive;
    std::uint64_t m_holders = 1;
};

} // namespace kestrova::platform
