/*
 * Builds the command line that runs a program from the Windows folder on a file, each part quoted
 * as quoteArgument decides.
 */
#include "review/SystemPrograms.h"

#include "platform/process/WindowsCommandLine.h"

namespace kestrova::review {

std::string systemProgramCommand(std::string_view windowsDir, std::string_view program, std::string_view file)
{
    return platform::quoteArgument(std::string(windowsDir) + "\\" + std::string(program)) + " " +
           platform::quoteArgument(file);
}

} // namespace kestrova::review
