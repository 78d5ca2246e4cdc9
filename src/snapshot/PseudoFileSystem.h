// Kernel file systems whose "files" are views of the running system, not stored data: a snapshot
// does not enter them (their contents change by themselves, and reading some of them blocks).
#pragma once

namespace kestrova::snapshot {

// True when the open folder `fd` lies on such a file system.
bool isPseudoFileSystem(int fd);

} // namespace kestrova::snapshot
