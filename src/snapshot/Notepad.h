// Opening a text file of the machine in Notepad.
#pragma once

#include "system/ProcessServices.h"

#include <string>
#include <string_view>

namespace kestrova::snapshot {

// The command line windowsDir\Notepad.exe with the file, each quoted when it holds a blank.
std::string notepadCommand(std::string_view windowsDir, std::string_view file);

// Starts Notepad on the file in a maximized window with the focus, without waiting; whether it
// started is not reported.
void openInNotepad(system::ProcessServices& processes, std::string_view windowsDir, std::string_view file);

} // namespace kestrova::snapshot
