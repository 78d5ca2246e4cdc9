/*
 * Builds the editor's message texts around the file or key name. Each failure text appends
 * Error::describe after a colon, as in "Cannot import a.reg: " followed by the reason.
 */
#include "platform/regedit/RegeditMessages.h"

namespace kestrova::platform {

std::string importQuestion(std::string_view file)
{
    return "Are you sure you want to add the information in " + std::string(file) + " to the registry?";
}

std::string importSucceeded(std::string_view file)
{
    return "The keys and values contained in " + std::string(file) + " have been successfully added to the registry.";
}

std::string importFailed(std::string_view file, const Error& error)
{
    return "Cannot import " + std::string(file) + ": " + error.describe();
}

std::string exportFailed(std::string_view key, const Error& error)
{
    return "Cannot export " + std::string(key) + ": " + error.describe();
}

} // namespace kestrova::platform
