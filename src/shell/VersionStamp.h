// The version stamp: the 4-byte binary value "Section" beside the settings of ("Kestrova",
// "Content"), through which a start finds that an older release ran on this machine before.
#pragma once

#include "platform/machine/PathResolver.h"
#include "system/RegistryAccess.h"
#include "system/SystemServices.h"
#include "system/UserInterface.h"

#include <cstdint>
#include <string>

namespace kestrova::shell {

inline constexpr std::int64_t CurrentVersionStamp = 3802;
// Exception lists of releases before this one are retired at start-up.
inline constexpr std::int64_t FirstCurrentListStamp = 3700;

// The stamp as stored: a text value is read as a number; any other value that is empty or one
// character long counts as 0 (never stamped).
std::int64_t readVersionStamp(system::RegistryAccess& registry);
void writeVersionStamp(system::RegistryAccess& registry);

// "Version: " and the stamp's digits grouped as 3.8.02.
std::string versionCaption(std::int64_t stamp);

// Brings the stamp to the current one. A stamp of a release before the current exception-list
// format (not 0) retires an existing exception list to "Badfile.old" and tells the user; the next
// cleaning run makes a new list from "Readme.txt".
void updateVersionStamp(system::SystemServices& services, const platform::PathResolver& paths,
                        system::UserInterface& ui);

} // namespace kestrova::shell
