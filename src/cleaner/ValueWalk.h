// The walk that the system file list scans share: the values of one key, one at a time, by index.
#pragma once

#include "cleaner/CleaningContext.h"

#include <functional>
#include <string>
#include <string_view>

namespace kestrova::cleaner {

enum class ValueOutcome {
    Kept,    // the value stays: the walk goes on with the next index
    Removed, // the value is gone: the value that moved into its place is examined next
};

// Opens root\keyPath once (rights 0x3F) and hands each value's name (also left in enumValueName)
// to examine, yielding after every value. Returns false, having examined nothing, when the key
// cannot be opened.
//
// A removed value's successor moves into its index, so the index stays after a removal and every
// value is examined in the same run. Should a value reported removed still be there, the walk
// moves on rather than examine it again.
bool walkValues(CleaningContext& context, system::RegRoot root, std::string_view keyPath,
                const std::function<ValueOutcome(const std::string& name)>& examine);

} // namespace kestrova::cleaner
