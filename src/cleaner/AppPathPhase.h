// The application path phase of a cleaning run: the program keys under
// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths whose program can no
// longer be found are recorded whole in the undo file and removed. A program on a drive that is
// out of reach goes only when the user agrees; a value that still begins with a quotation mark
// is shown in the quoted-path dialog first, which here passes a key over for this run only.
#pragma once

#include "cleaner/CleaningPhase.h"

#include <string_view>

namespace kestrova::cleaner {

// The key whose subkeys the phase walks, and the prefix its keys are tested, shown and removed
// under (scanKey, with "windows" in lower case as the run has always shown it).
inline constexpr std::string_view AppPathsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
inline constexpr std::string_view AppPathsScanKey = "Software\\Microsoft\\windows\\CurrentVersion\\App Paths\\";

// Asked, with the program's path after a carriage return, when the program is not found on a
// network, removable or unavailable drive.
inline constexpr std::string_view RemoveOutOfReachProgramQuestion =
    "The entry in the window was found, do you wish to remove it?";

// Asks that question about `shown` (the lines after it); Yes when the user agrees. A run without a
// person removes the entry only when uncertain entries are to go.
bool agreesToRemoveOutOfReach(CleaningContext& context, std::string_view shown);

class AppPathPhase final : public CleaningPhase {
  public:
    void run(CleaningContext& context) override;
};

} // namespace kestrova::cleaner
