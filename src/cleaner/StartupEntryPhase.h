// The phase that finds the startup entries whose program is gone: the values of the Run,
// RunOnce, RunServices and RunServicesOnce keys of the machine (in each registry view) and of
// the user, the keys the startup editor walks. Each such entry is asked about, and removed (after
// it is recorded in the undo file) only when a person says yes: without one it stays, the
// question on record.
#pragma once

#include "cleaner/CleaningPhase.h"

#include <string_view>

namespace kestrova::cleaner {

// Asked, with the entry's key, its name and its command after carriage returns.
inline constexpr std::string_view RemoveStartupEntryQuestion =
    "The program of the startup entry was not found, do you wish to remove the entry?";

class StartupEntryPhase final : public CleaningPhase {
  public:
    void run(CleaningContext& context) override;
};

} // namespace kestrova::cleaner
