/*
 * Does a one-time set-up for each user, marked done by a setting, and copies two registration
 * tools into the system folder when it lacks them.
 */
#include "shell/EngineSetup.h"

#include "shell/ApplicationFolder.h"
#include "shell/MachineFiles.h"

namespace kestrova::shell {

void runEngineSetup(system::SystemServices& services, const platform::PathResolver& paths)
{
    // Only a stored "1" counts as done; any other value runs the set-up.
    if (services.settings.ReadSetting("Kestrova", "Content", "Startup") == "1")
        return;
    services.settings.WriteSetting("Kestrova", "Content", "Startup", "1");
    copyRegistrationTools(services, paths);
}

void copyRegistrationTools(system::SystemServices& services, const platform::PathResolver& paths)
{
    for (const std::string_view name : {"regsvr32.exe", "regocx32.exe"}) {
        const std::string installed = services.folders.systemDir + "\\" + std::string(name);
        const std::string shipped = std::string(ApplicationFolderPath) + "\\" + std::string(name);
        // Copies only when the tool is missing from the system folder and present in the
        // application folder; the copy's status is dropped.
        if (!services.files.FileExists(installed) && services.files.FileExists(shipped))
            static_cast<void>(copyMachineFile(paths, shipped, installed));
    }
}

} // namespace kestrova::shell
