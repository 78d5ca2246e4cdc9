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
#include <iterator>
#include <memory_resource>
#include <type_traits>
#include <utility>
#include <vector>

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

    explicit GapVector(std::pmr::memory_resource* memory = std::pmr::get_default_resource()) : m_slots(memory) {}

    std::size_t size() const { return m_slots.size() - m_gapSize; }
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

    iterator erase(const_iterator position)
    {
        const std::size_t index = position.index();
        moveGapTo(index);
        m_slots[m_gapStart + m_gapSize] = T{}; // the item leaves now, not when its slot is reused
        ++m_gapSize;
        return {this, index};
    }

    // The items in order in a plain vector, for work on all of them at once (sorting, appending);
    // the gap is closed first.
    std::pmr::vector<T>& items()
    {
        moveGapTo(size());
        m_slots.resize(size());
        m_gapSize = 0;
        return m_slots;
    }

  private:
    std::size_t slotOf(std::size_t index) const { return index < m_gapStart ? index : index + m_gapSize; }

    void moveGapTo(std::size_t index)
    {
        if (m_gapSize == 0) {
        } else if (index < m_gapStart) {
            std::move_backward(m_slots.begin() + static_cast<std::ptrdiff_t>(index),
                               m_slots.begin() + static_cast<std::ptrdiff_t>(m_gapStart),
                               m_slots.begin() + static_cast<std::ptrdiff_t>(m_gapStart + m_gapSize));
        } else if (index > m_gapStart) {
            std::move(m_slots.begin() + static_cast<std::ptrdiff_t>(m_gapStart + m_gapSize),
                      m_slots.begin() + static_cast<std::ptrdiff_t>(index + m_gapSize),
                      m_slots.begin() + static_cast<std::ptrdiff_t>(m_gapStart));
        }
        m_gapStart = index;
    }

    // Doubles the room, the new slots forming the gap at the end.
    void grow()
    {
        moveGapTo(size());
        const std::size_t count = size();
        m_slots.resize(count == 0 ? 4 : count * 2);
        m_gapSize = m_slots.size() - count;
    }

    std::pmr::vector<T> m_slots; // the items, with m_gapSize unused slots from m_gapStart
    std::size_t m_gapStart = 0;
    std::size_t m_gapSize = 0;
};

} // namespace kestrova::platform
