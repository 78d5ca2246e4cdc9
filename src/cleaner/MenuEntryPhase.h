// The phase that cleans the user's desktop menus: the entries, file associations and icons that
// Wine's menu builder wrote for programs that are gone are moved to the user's trash, from where
// the desktop can restore them. Runs only when the run was given the desktop's folders.
#pragma once

#include "cleaner/CleaningPhase.h"

namespace kestrova::cleaner {

class MenuEntryPhase final : public CleaningPhase {
public:
    void run(CleaningContext& context) override;
};

} // namespace kestrova::cleaner
