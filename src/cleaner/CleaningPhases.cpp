#include "cleaner/CleaningPhases.h"

namespace kestrova::cleaner {

std::vector<std::unique_ptr<CleaningPhase>> cleaningPhases()
{
    std::vector<std::unique_ptr<CleaningPhase>> phases;
    return phases;
}

} // namespace kestrova::cleaner
