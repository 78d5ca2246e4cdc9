// The program's own folder inside the machine (appDir), where all its per-machine files live:
// the exception list, the Keys and Reports folders, the file log and its template.
#pragma once

#include "platform/Result.h"
#include "platform/machine/PathResolver.h"

#include <string_view>

namespace kestrova::shell {

inline constexpr std::string_view ApplicationFolderPath = R"(C:\Program Files\NT Kestrova)";

// Lays out the folder from the files the program ships, as an installer would: the
// exception-list seed "Readme.txt", the empty file-log template "Log.dat" and the registration
// tools "Regsvr32.exe" and "Regocx32.exe". Only missing files are written; a file that exists
// is never replaced. Returns the first failure, after trying every file.
platform::Status layOutApplicationFolder(const platform::PathResolver& paths);

} // namespace kestrova::shell
