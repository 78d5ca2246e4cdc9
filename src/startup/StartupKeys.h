// The registry keys whose values name the programs started at boot or at the next start (Run,
// RunOnce, RunServices, RunServicesOnce): the machine's and the user's, and on a 64-bit machine
// the machine's keys of its 32-bit programs' view, where their installers put them.
#pragma once

#include "system/RegistryAccess.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kestrova::startup {

struct StartupKey {
    system::RegRoot root;
    std::string_view path;      // below the root; names compare without regard to case
    std::string_view shownPath; // as the editor shows it in the main window's description line
    std::string_view fullPath;  // root and path, as the command line prints them
    // The machine's Run and RunServices are created when missing; the user's keys, RunOnce, and
    // the keys of the 32-bit view (which a 32-bit machine has not) are visited only when present.
    bool createdWhenMissing;
};

// In the order the editor visits them.
const std::array<StartupKey, 12>& startupKeys();

// A key as the command line names it, without regard to case: the root (HKEY_LOCAL_MACHINE or
// HKLM, HKEY_CURRENT_USER or HKCU), a backslash, then the key's path or only its last part (Run,
// RunServices, RunOnce: the keys of the machine's own view); a trailing backslash is allowed.
// Nothing when the name is none of them.
const StartupKey* findStartupKey(std::string_view name);

// The type an entry's text is saved with: an expandable string stays expandable, so that its
// variables keep working; any other value becomes a plain string.
std::int32_t savedStringType(std::uint32_t storedType);

} // namespace kestrova::startup
