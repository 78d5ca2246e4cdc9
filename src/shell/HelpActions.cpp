#include "shell/HelpActions.h"

#include "shell/ApplicationFolder.h"

namespace kestrova::shell {

void openExceptionList(system::SystemServices& services, system::UserInterface& ui)
{
    const std::string list = std::string(ApplicationFolderPath) + "\\Badfile.sfc";
    if (!services.files.FileExists(list)) {
        ui.ask("The file " + list + " is missing", system::Buttons::Ok);
        return;
    }
    // The list's path holds blanks: quoted, so that the editor gets it as one argument.
    const auto started = services.processes.StartProgram(services.folders.windowsDir + "\\Notepad.exe \"" + list + "\"",
                                                         system::NormalFocus);
    if (!started)
        ui.ask(started.error().describe(), system::Buttons::Ok);
}

} // namespace kestrova::shell
