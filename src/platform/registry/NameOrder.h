// The registry's name order for keys and values, and finding by name in a list kept in it.
#pragma once

#include "platform/TextEncoding.h"
#include "platform/registry/RegistryKey.h"

#include <algorithm>
#include <string_view>

namespace kestrova::platform {

// compareFolded, quicker on the long prefixes that neighbouring names share: identical units fold
// alike, so only the rest needs folding.
inline int compareNames(std::u16string_view a, std::u16string_view b)
{
    const auto skip = static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    return compareFolded(a.substr(skip), b.substr(skip));
}

inline bool equalNames(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && compareNames(a, b) == 0;
}

inline std::u16string_view nameOf(const KeyPtr& key)
{
    return key->name();
}
inline std::u16string_view nameOf(const RegistryValue& value)
{
    return value.name();
}

// The first item whose name does not sort before `name`, in items kept in name order.
template <class Items> auto lowerBoundByName(Items& items, std::u16string_view name)
{
    return std::lower_bound(items.begin(), items.end(), name, [](const auto& item, std::u16string_view wanted) {
        return compareNames(nameOf(item), wanted) < 0;
    });
}

template <class Items> auto findByName(Items& items, std::u16string_view name)
{
    const auto found = lowerBoundByName(items, name);
    return (found != items.end() && equalNames(nameOf(*found), name)) ? found : items.end();
}

} // namespace kestrova::platform
