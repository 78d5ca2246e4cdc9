/*
 * Writes a kept entry into the exception list only after a person answers Yes; a failed write is
 * shown in an OK box and not returned.
 */
#include "cleaner/ExceptionOffer.h"

#include <string>

namespace kestrova::cleaner {

void offerException(CleaningContext& context, std::string_view question, ExceptionSection section,
                    std::string_view name)
{
    if (!context.ui.hasPerson() || context.ui.ask(question, system::Buttons::YesNo) != system::Answer::Yes)
        return;
    if (platform::Status added = context.exceptions.add(section, name); !added)
        context.ui.ask("The exception list could not be written: " + added.error().describe(), system::Buttons::Ok);
}

} // namespace kestrova::cleaner
