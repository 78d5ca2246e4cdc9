// The memory of one hive's keys and values: taken from large blocks one after the other and
// given back all at once, when the hive and the last key of it that is still held are gone.
//
// A hive of 700,000 keys holds millions of names, values and child lists; one allocation each
// from the general heap cost a fifth of loading it, and as much again to free. Memory a key or
// value gives up (a removed key, a replaced value) is not reused; it is a small part of the hive.
// A registry is used by one thread, and so is its arena.
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>

namespace kestrova::platform {

class HiveArena {
  public:
    HiveArena() = default;
    HiveArena(const HiveArena&) = delete;
    HiveArena& operator=(const HiveArena&) = delete;

    std::pmr::memory_resource* memory() { return &m_memory; }

  private:
    std::pmr::monotonic_buffer_resource m_memory;
};

// Allocates from an arena it keeps alive: a key made with it (std::allocate_shared) holds its
// hive's memory for as long as the key itself is held, by a handle for instance.
template <class T> class ArenaAllocator {
  public:
    using value_type = T;

    explicit ArenaAllocator(std::shared_ptr<HiveArena> arena) : m_arena(std::move(arena)) {}
    template <class U> ArenaAllocator(const ArenaAllocator<U>& other) : m_arena(other.arena()) {}

    T* allocate(std::size_t count)
    {
        return static_cast<T*>(m_arena->memory()->allocate(count * sizeof(T), alignof(T)));
    }
    void deallocate(T* items, std::size_t count) { m_arena->memory()->deallocate(items, count * sizeof(T), alignof(T)); }

    const std::shared_ptr<HiveArena>& arena() const { return m_arena; }
    template <class U> bool operator==(const ArenaAllocator<U>& other) const { return m_arena == other.arena(); }

  private:
    std::shared_ptr<HiveArena> m_arena;
};

} // namespace kestrova::platform
