// The texts the registry editor shows, shared by the stand-in program and the command.
#pragma once

#include "platform/Result.h"

#include <string>
#include <string_view>

namespace kestrova::platform {

std::string importQuestion(std::string_view file);
std::string importSucceeded(std::string_view file);
std::string importFailed(std::string_view file, const Error& error);
std::string exportFailed(std::string_view key, const Error& error);

} // namespace kestrova::platform
