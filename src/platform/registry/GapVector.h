// A sequence kept in one buffer with a gap in it: inserting or erasing at the gap costs nothing
// beyond the item itself, and moving the gap costs the items between its old and its new place.
//
// A key's subkeys live in one. A cleaning run walks a key of 100,000 children from the first to
// the last, removing every other one as it goes: in a plain vector each removal moves everything
// behind it, while here the gap follows the walk and the whole pass moves each child once.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <memory_resource>
#include <span>
#include <type_traits>
#include <utility>

namespace kestrova::platform {

template <class T> class GapVector {
  public:
    template <class Owner, class Item> class Iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Item*;
        using reference = Item&;

        Iterator() = default;
        Iterator(Owner* owner, std::size_t index) : m_owner(owner), m_index(index) {}
        operator Iterator<const GapVector, const T>() const
            requires(!std::is_const_v<Owner>)
        {
            return {m_owner, m_index};
        }

        reference operator*() const { return (*m_owner)[m_index]; }
        pointer operator->() const { return &(*m_owner)[m_index]; }
        reference operator[](difference_type offset) const { return *(*this + offset); }
        std::size_t index() const { return m_index; }

        Iterator& operator++() { ++m_index; return *this; }
        Iterator operator++(int) { Iterator before = *this; ++m_index; return before; }
        Iterator& operator--() { --m_index; return *this; }
        Iterator operator--(int) { Iterator before = *this; --m_index; return before; }
        Iterator& operator+=(difference_type offset) { m_index += static_cast<std::size_t>(offset); return *this; }
        Iterator& operator-=(difference_type offset) { m_index -= static_cast<std::size_t>(offset); return *this; }
        friend Iterator operator+(Iterator at, difference_type offset) { return at += offset; }
        friend Iterator operator+(difference_type offset, Iterator at) { return at += offset; }
        friend Iterator operator-(Iterator at, difference_type offset) { return at -= offset; }
        friend difference_type operator-(const Iterator& a, const Iterator& b)
        {
            return static_cast<difference_type>(a.m_index) - static_cast<difference_type>(b.m_index);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.m_index <=> b.m_index; }

      private:
        Owner* m_owner = nullptr;
        std::size_t m_index = 0;
    };
    using iterator = Iterator<GapVector, T>;
    using const_iterator = Iterator<const GapVector, const T>;

    explicit GapVector(std::pmr::memory_resource* memory = std::pmr::get_default_resource()) : m_memory(memory) {}
    GapVector(const GapVector&) = delete;
    GapVector& operator=(const GapVector&) = delete;
    ~GapVector() { release(); }

    std::size_t size() const { return m_capacity - m_gapSize; }
    bool empty() const { return size() == 0; }

    T& operator[](std::size_t index) { return m_slots[slotOf(index)]; }
    const T& operator[](std::size_t index) const { return m_slots[slotOf(index)]; }
    const T& back() const { return (*this)[size() - 1]; }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    iterator insert(const_iterator position, T item)
    {
        const std::size_t index = position.index();
        if (m_gapSize == 0)
            grow();
        moveGapTo(index);
        m_slots[m_gapStart] = std::move(item);
        ++m_gapStart;
        --m_gapSize;
        return {this, index};
    }
    void push_back(T item) { insert(end(), std::move(item)); }

    iterator erase(const_iterator position)
    {
        const std::size_t index = position.index();
        moveGapTo(index);
        m_slots[m_gapStart + m_gapSize] = T{}; // the item leaves now, not when its slot is reused
        ++m_gapSize;
        return {this, index};
    }

    // The items in order, for work on all of them at once (sorting, merging); the gap moves to the
    // end first.
    std::span<T> items()
    {
        moveGapTo(size());
        return {m_slots, size()};
    }
    // Keeps the first `count` items and lets the rest go.
    void truncate(std::size_t count)
    {
        moveGapTo(size());
        const std::size_t before = size();
        std::fill(m_slots + count, m_slots + before, T{});
        m_gapStart = static_cast<std::uint32_t>(count);
        m_gapSize += static_cast<std::uint32_t>(before - count);
    }

  private:
    std::size_t slotOf(std::size_t index) const { return index < m_gapStart ? index : index + m_gapSize; }

    void moveGapTo(std::size_t index)
    {
        if (m_gapSize == 0) {
        } else if (index < m_gapStart) {
            std::move_backward(m_slots + index, m_slots + m_gapStart, m_slots + m_gapStart + m_gapSize);
        } else if (index > m_gapStart) {
            std::move(m_slots + m_gapStart + m_gapSize, m_slots + index + m_gapSize, m_slots + m_gapStart);
        }
        m_gapStart = static_cast<std::uint32_t>(index);
    }

    // Doubles the room, the new slots forming the gap at the end.
    void grow()
    {
        moveGapTo(size());
        const std::size_t count = size();
        const std::size_t capacity = count == 0 ? 4 : count * 2;
        T* slots = static_cast<T*>(m_memory->allocate(capacity * sizeof(T), alignof(T)));
        std::uninitialized_move(m_slots, m_slots + count, slots);
        std::uninitialized_value_construct(slots + count, slots + capacity);
        release();
        m_slots = slots;
        m_capacity = static_cast<std::uint32_t>(capacity);
        m_gapStart = static_cast<std::uint32_t>(count);
        m_gapSize = static_cast<std::uint32_t>(capacity - count);
    }

    void release()
    {
        if (!m_slots)
            return;
        std::destroy(m_slots, m_slots + m_capacity);
        m_memory->deallocate(m_slots, m_capacity * sizeof(T), alignof(T));
        m_slots = nullptr;
    }

    // Every slot holds an item; the m_gapSize slots from m_gapStart hold empty ones. A registry key
    // holds one of these, so the counts are 32 bits: a key has far fewer than 4 billion subkeys.
    T* m_slots = nullptr;
    std::pmr::memory_resource* m_memory;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_gapStart = 0;
    std::uint32_t m_gapSize = 0;
};

} // namespace kestrova::platform
