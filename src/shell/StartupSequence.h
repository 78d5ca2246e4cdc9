// What happens from the program's start until its first window is on screen, free of any window
// so that the command line runs the same steps.
#pragma once

#include "platform/machine/PathResolver.h"
#include "system/SettingsStore.h"
#include "system/SystemServices.h"
#include "system/UserInterface.h"

#include <cstdint>
#include <string>

namespace kestrova::shell {

struct StartupOutcome {
    // Not the NT family: the user has been told, and the program ends.
    bool platformRefused = false;
    // The start window's version caption, from the stamp as stored after the update.
    std::string versionText;
};

// The steps of the start window's load, in order: the folder globals, the platform check, the
// application folder and its record for the maker's launcher, the version stamp. A failing step
// after the platform check does not stop the next one.
StartupOutcome runStartup(system::SystemServices& services, const platform::PathResolver& paths,
                          system::UserInterface& ui);

// Whether the program runs on this platform; otherwise tells the user where the other edition is.
bool acceptPlatform(std::int32_t osPlatformId, system::UserInterface& ui);

// Whether Continue shows the help window before the main window: until the user has asked not
// to see it again.
bool helpWindowAtStart(const system::SettingsStore& settings);

} // namespace kestrova::shell
