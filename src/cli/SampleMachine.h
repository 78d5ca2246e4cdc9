// A small machine folder laid out as a Wine prefix, whose registry holds live and dead
// registrations of every kind the cleaner handles, and a drive C: with the files that the live
// ones name. New users see the program work on it without risking their own prefix.
#pragma once

#include "platform/Result.h"

#include <filesystem>

namespace kestrova::cli {

// Writes the sample machine into folder, which must not exist or be empty.
platform::Status createSampleMachine(const std::filesystem::path& folder);

} // namespace kestrova::cli
