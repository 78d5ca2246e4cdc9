// The text form of the dates the review tools show: one fixed, locale-independent form,
// "2026-12-12 21:45:07", in local time.
#pragma once

#include "platform/machine/PathResolver.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::review {

std::string dateTimeText(std::time_t moment);

// The last modification of a file of the machine as that text; nothing when it is missing.
std::optional<std::string> fileDateText(const platform::PathResolver& paths, std::string_view windowsPath);

} // namespace kestrova::review
