// The prefix chosen last in the chooser, kept per user in the XDG config folder
// ($XDG_CONFIG_HOME/kestrova/last-machine, else ~/.config/kestrova/last-machine): the path on
// one line.
#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kestrova::cli {

// Where the choice is kept; none without a config folder or a home.
std::optional<std::filesystem::path> lastMachineFile(const std::optional<std::string>& xdgConfigHome,
                                                     const std::optional<std::string>& home);

// The path kept in the file; none when there is no file or it is empty.
std::optional<std::filesystem::path> readLastMachine(const std::filesystem::path& file);

// Keeps the path, creating the folder when needed; the file is replaced whole.
platform::Status rememberLastMachine(const std::filesystem::path& file, const std::filesystem::path& machine);

} // namespace kestrova::cli
