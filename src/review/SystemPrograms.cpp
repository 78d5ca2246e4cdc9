#include "review/SystemPrograms.h"

#include "platform/process/WindowsCommandLine.h"

namespace kestrova::review {

std::string systemProgramCommand(std::string_view WindowsDir, std::string_view program, std::string_view file)
{
    return platform::quoteArgument(std::string(WindowsDir) + "\\" + std::string(program)) + " " +
           platform::quoteArgument(file);
}

} // namespace kestrova::review
