// One writer per machine folder: every command that writes takes this lock first, so that two
// runs never change the registry, the undo file or the snapshot's files under each other.
#pragma once

#include "platform/Result.h"

#include <filesystem>

namespace kestrova::platform {

// An exclusive lock on the machine folder itself (flock on the folder), so that taking it writes
// nothing into the folder; the system lets it go when the holder ends, however it ends.
class MachineLock {
  public:
    // Fails at once, with one line that says so, when another process holds it.
    static Result<MachineLock> acquire(const std::filesystem::path& machineFolder);

    MachineLock(MachineLock&& other) noexcept;
    MachineLock& operator=(MachineLock&& other) noexcept;
    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;
    ~MachineLock();

  private:
    explicit MachineLock(int fd) : m_fd(fd) {}

    int m_fd = -1;
};

} // namespace kestrova::platform
