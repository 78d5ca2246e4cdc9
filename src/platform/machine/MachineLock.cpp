/*
 * Holds an exclusive flock on the machine folder for as long as a MachineLock owns the descriptor.
 * A move hands the descriptor over, and destruction closes it, which releases the lock.
 */
#include "platform/machine/MachineLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace kestrova::platform {

Result<MachineLock> MachineLock::acquire(const std::filesystem::path& machineFolder)
{
    // O_CLOEXEC: a program started by the command must not keep the lock after the command ends.
    const int fd = ::open(machineFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Error{std::string("cannot open the machine folder: ") + std::strerror(errno), machineFolder.string(),
                     0};
    // Wrapped before locking, so each error return below closes the descriptor through the
    // destructor.
    MachineLock lock(fd);
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting; EINTR only
    // retries.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return Error{"another run of the program is changing this machine folder; try again when it has ended",
                         machineFolder.string(), 0};
        return Error{std::string("cannot lock the machine folder: ") + std::strerror(errno), machineFolder.string(), 0};
    }
    return lock;
}

MachineLock::MachineLock(MachineLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

MachineLock& MachineLock::operator=(MachineLock&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        // The moved-from object is left with -1, so its destructor closes nothing.
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

MachineLock::~MachineLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace kestrova::platform
