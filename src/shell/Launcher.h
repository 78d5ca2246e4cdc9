// The maker's launcher program, which starts this one with the command line "main" and is
// started again when the user leaves.
#pragma once

#include "system/SystemServices.h"

#include <string_view>

namespace kestrova::shell {

// Starts "Tollenar.exe" with a normal, focused window from the folder that the launcher records
// as (application, "Content", "AppPath"); the launcher records it under "Tollenar" and under
// "Quorvane". Returns whether it was started: false when no folder is recorded, the file is not
// there, or it cannot be run.
bool startLauncher(system::SystemServices& services, std::string_view application);

} // namespace kestrova::shell
