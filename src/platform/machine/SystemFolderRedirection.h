// How a 32-bit program on a 64-bit machine sees the system folder: what it names under
// <Windows>\system32 is read from <Windows>\syswow64, except for the few folders that both kinds
// of program share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::platform {

// The path a 32-bit program reaches when it names `windowsPath`, or no value when the path is
// not redirected (it lies outside <windowsDir>\system32, or in one of its shared folders:
// catroot, catroot2, drivers\etc, logfiles, spool). Names compare without regard to case; the
// rest of the path stays as written.
std::optional<std::string> redirectedFor32BitProgram(std::string_view windowsPath, std::string_view windowsDir);

} // namespace kestrova::platform
