// Whether a wineserver runs on a machine folder. While it runs it keeps the registry in memory
// and writes it back when it ends, so our changes would be lost or would clobber its own.
//
// A running wineserver holds an fcntl write lock on the file "lock" in its server folder
// "server-<device>-<inode>" (of the machine folder, in lower-case hex). Where that folder lies
// depends on the build: /tmp/.wine-<uid>/ in the upstream one; in Debian's,
// /run/user/<uid>/wine/ when that runtime folder exists, else a private temporary folder
// whose name the server records in the file "wineserver" of the machine folder.
#pragma once

#include <filesystem>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace kestrova::platform {

// Every place where a wineserver of that machine folder may keep its lock file.
std::vector<std::filesystem::path> wineserverLockFiles(const std::filesystem::path& prefix);

// The process id of the wineserver that runs on the machine folder, if one does.
std::optional<pid_t> runningWineserver(const std::filesystem::path& prefix);

} // namespace kestrova::platform
