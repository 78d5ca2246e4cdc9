/*
 * Builds the quoted command line for Notepad in the Windows folder and starts it through the
 * process services.
 */
#include "snapshot/Notepad.h"

#include "platform/process/WindowsCommandLine.h"

namespace kestrova::snapshot {

std::string notepadCommand(std::string_view windowsDir, std::string_view file)
{
    // Example: windowsDir C:\WINDOWS gives the program C:\WINDOWS\Notepad.exe, then one blank,
    // then the file.
    return platform::quoteArgument(std::string(windowsDir) + "\\Notepad.exe") + " " + platform::quoteArgument(file);
}

void openInNotepad(system::ProcessServices& processes, std::string_view windowsDir, std::string_view file)
{
    static_cast<void>(processes.StartProgram(notepadCommand(windowsDir, file), system::MaximizedFocus));
}

} // namespace kestrova::snapshot
