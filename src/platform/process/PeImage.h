// Reads the names a Windows program image (PE32 or PE32+) exports, so that the registration
// tools can tell a registrable component from any other file without running it.
#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::platform {

// The exported function names of an image, in the order its name table lists them. Fails with
// a message for anything that is not a well-formed PE image; an image without an export table
// exports nothing.
Result<std::vector<std::string>> exportedNames(std::span<const std::uint8_t> image);
Result<std::vector<std::string>> exportedNames(const std::filesystem::path& file);

// Whether the file is a PE image that exports a function of that name.
bool exportsFunction(const std::filesystem::path& file, std::string_view name);

} // namespace kestrova::platform
