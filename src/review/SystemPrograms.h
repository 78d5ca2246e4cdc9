// The command lines with which the review tools start the system's programs on a file: the
// program in the Windows folder and the file, each quoted when it holds a blank.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::review {

// program is the file name in windowsDir, as spelled there ("notepad.exe", "RegEdit.exe").
std::string systemProgramCommand(std::string_view windowsDir, std::string_view program, std::string_view file);

} // namespace kestrova::review
