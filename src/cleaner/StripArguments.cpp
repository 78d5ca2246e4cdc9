/*
 * Forwards to the platform's command-line parser, passing the scan's folder test through
 * unchanged.
 */
#include "cleaner/StripArguments.h"

#include "platform/process/WindowsCommandLine.h"

namespace kestrova::cleaner {

std::string StripArguments(std::string_view value, const std::function<bool(std::string_view)>& fileExists)
{
    return platform::extractProgram(value, fileExists);
}

} // namespace kestrova::cleaner
