// One phase of a cleaning run: a scan of one part of the registry, or the registration pass.
#pragma once

#include "cleaner/CleaningContext.h"

namespace kestrova::cleaner {

class CleaningPhase {
public:
    virtual ~CleaningPhase() = default;
    // Runs the whole phase. Failures of single registry or file operations are absorbed as the
    // phase's rules say; ProgramEndRequested and UndoFileFailed pass through to the run.
    virtual void run(CleaningContext& context) = 0;
};

} // namespace kestrova::cleaner
