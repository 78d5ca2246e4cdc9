// File operations on the machine that the service layer does not offer: moving, copying and
// listing files named by Windows paths.
#pragma once

#include "platform/Result.h"
#include "platform/machine/PathResolver.h"

#include <string_view>

namespace kestrova::shell {

// Moves a file to another name in the same drive, replacing a file of that name. One rename:
// the file is never lost half-way.
platform::Status moveMachineFile(const platform::PathResolver& paths, std::string_view from, std::string_view to);

// Copies a file; the target is written whole or not at all and keeps its permissions when it
// existed.
platform::Status copyMachineFile(const platform::PathResolver& paths, std::string_view from, std::string_view to);

// Whether the folder holds at least one file; folders inside it do not count.
bool folderHoldsFiles(const platform::PathResolver& paths, std::string_view folder);

} // namespace kestrova::shell
