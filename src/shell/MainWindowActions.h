// What the main window does on load, on activation, at Exit and at its close box, free of the
// window itself.
#pragma once

#include "platform/machine/PathResolver.h"
#include "shell/ShellState.h"
#include "system/SystemServices.h"
#include "system/UserInterface.h"

namespace kestrova::shell {

// The cleaner's options as the last cleaning run left them.
struct CleanerOptions {
    bool doNotRegisterDll = false; // the skipDllRegistration box
    bool doNotRegisterOcx = false; // the skipOcxRegistration box
    bool doNotCheckFonts = false;  // the skipFontCheck box
};

// Once per program run: the folder globals, the registration tools the system lacks, the options.
CleanerOptions loadMainWindow(system::SystemServices& services, const platform::PathResolver& paths);

// Each time the window comes to the front: sets aside a file log that the snapshot asked to set
// aside, and answers whether there are saved snapshot reports to view.
bool activateMainWindow(system::SystemServices& services, const platform::PathResolver& paths);
// Whether the Reports folder holds a saved snapshot report to view.
bool savedReportsExist(const platform::PathResolver& paths);

// Exit: restarts the maker's launcher when it started the program, and says so when it cannot
// be found. The caller then ends the program.
void restartLauncherAtExit(system::SystemServices& services, system::UserInterface& ui, const ShellGlobals& globals);

// The close box: gives back each system sound that the registration pass silenced and that is
// still silent.
void restoreSystemSounds(system::RegistryAccess& registry, const ShellGlobals& globals);

} // namespace kestrova::shell
