// Builds the key tree of a hive from the key and value lines of its file, in the file's order.
//
// The platform writes keys and values in name order, and each is then appended at the cost of one
// comparison. A file written or edited by another program may list them in any order; inserting
// each in its place would move its siblings every time, and a file of 50,000 keys in reverse order
// took seconds. So a key whose children (or values) come out of order takes them as they come,
// names listed twice included, and finish() puts every such key in order once, merging what was
// listed twice as reading the lines in turn would have: the first spelling of a name stays, a
// later key line's time, class and link mark win, a later value replaces an earlier one.
//
// The values of one key line wait in a list of the builder's and go into their key at once, in
// a list of their exact number, when another key's value or the end comes: the hive's memory
// (HiveArena.h) does not reuse what a list that grows one value at a time leaves behind.
#pragma once

#include "platform/registry/FileTime.h"
#include "platform/registry/RegistryKey.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kestrova::platform {

class HiveTreeBuilder {
  public:
    explicit HiveTreeBuilder(RegistryKey& root) : m_root(root) {}

    // The subkey of that name, created with the time when missing.
    RegistryKey& subkey(RegistryKey& parent, std::u16string_view name, FileTime timeIfCreated);
    // The time that a key line or a #time line gives the key.
    void setTime(RegistryKey& key, FileTime time);
    void setValue(RegistryKey& key, std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data);
    // Where the key's block lies in the file, once its last line is read. A key that is given a
    // second block, or a block too long to note, keeps none (RegistryKey::fileText).
    void keepFileText(RegistryKey& key, std::uint64_t offset, std::uint64_t length);

    // Puts every key in order. The tree is the hive's only from then on.
    void finish();

  private:
    void flushValues();
    void putInOrder(RegistryKey& key);
    static void orderSubkeys(RegistryKey& key);
    static void orderValues(RegistryKey& key);
    static void merge(RegistryKey& into, RegistryKey& later);

    RegistryKey& m_root;
    bool m_outOfOrder = false; // whether any key waits to be put in order
    RegistryKey* m_valuesKey = nullptr; // the key whose values wait in m_values
    std::vector<RegistryValue> m_values;
};

} // namespace kestrova::platform
