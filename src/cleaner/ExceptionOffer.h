// After the user keeps an entry a scan asked about: the offer to put it in the exception list,
// so that later runs leave it alone instead of asking about it again.
#pragma once

#include "cleaner/CleaningContext.h"
#include "cleaner/ExceptionList.h"

#include <string_view>

namespace kestrova::cleaner {

// The offer for a key, as the class key scan has always made it.
inline constexpr std::string_view DoNotReadKeyQuestion = "Add this Key to the Do Not Read list?";
// The offer for an entry that is a value of a key (a startup entry).
inline constexpr std::string_view DoNotReadEntryQuestion = "Add this entry to the Do Not Read list?";

// Asks the question; on a Yes writes the name into the section, and says so when that fails.
// Without a person to answer, nothing is asked and nothing is written: a run that removes what is
// uncertain answers plain questions Yes, and would fill the list with every entry it kept.
void offerException(CleaningContext& context, std::string_view question, ExceptionSection section,
                    std::string_view name);

} // namespace kestrova::cleaner
