/*
 * Reads the launcher's folder from the given application's settings and starts the launcher
 * program there; any missing folder, missing file or failed start gives false.
 */
#include "shell/Launcher.h"

namespace kestrova::shell {

bool startLauncher(system::SystemServices& services, std::string_view application)
{
    const std::string folder = services.settings.ReadSetting(application, "Content", "AppPath");
    if (folder.empty())
        return false;
    const std::string program = folder + "\\Tollenar.exe";
    if (!services.files.FileExists(program))
        return false;
    // Quoted: the folder may hold blanks.
    return services.processes.StartProgram("\"" + program + "\"", system::NormalFocus).ok();
}

} // namespace kestrova::shell
