// Host programs started directly, with their arguments as argv: no shell reads them.
#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace kestrova::platform {

// The first executable file called `name` in the folders of `searchPath` (a $PATH-style list);
// empty entries are skipped rather than read as the current folder.
std::optional<std::filesystem::path> findHostProgram(std::string_view name, std::string_view searchPath);

// Starts `program` with `arguments` (argv[1]...) in this process's environment, with the given
// variables set or replaced. Returns the child's process id.
Result<pid_t> spawnHostProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                               const std::vector<std::pair<std::string, std::string>>& variables);

// The child's exit status when it has ended (reaping it), no value while it runs. A child ended
// by a signal gives 128 + the signal's number, as shells report it.
std::optional<int> pollHostProcess(pid_t child);

} // namespace kestrova::platform
