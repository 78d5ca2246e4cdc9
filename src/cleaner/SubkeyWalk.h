// The walk that the registry phases share: the subkeys of one key, one at a time, by index.
#pragma once

#include "cleaner/CleaningContext.h"

#include <functional>
#include <string>
#include <string_view>

namespace kestrova::cleaner {

enum class SubkeyOutcome {
    Kept,     // the key stays: the walk goes on with the next index
    Removed,  // the key is gone: the key that moved into its place is examined next
    EndPhase, // the phase ends here
};

// Opens root\keyPath once (rights 0x3F) and hands each subkey name (as EnumRegSubKey left it in
// enumKeyName, blanks around it removed) to examine, yielding after every key. The walk ends at
// NO_MORE_KEYS and at BAD_KEY (a key that cannot be opened or enumerated ends it at once).
//
// A removed key's successor moves into its index, so the index stays after a removal and every
// key is examined in the same run. Should a key reported removed still be there, the walk moves
// on rather than examine it again.
void walkSubkeys(CleaningContext& context, system::RegRoot root, std::string_view keyPath,
                 const std::function<SubkeyOutcome(const std::string& name)>& examine);

} // namespace kestrova::cleaner
