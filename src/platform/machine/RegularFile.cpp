/*
 * Opens a path read-only, refuses anything but a regular file, and returns a move-only owner of
 * the descriptor along with the size fstat reported at open time. readRegularFile builds on open.
 * It checks that size against a limit, then reads in 64 KiB chunks and checks the limit again as
 * bytes arrive, since the file can change after fstat. readAt is a separate positioned reader for
 * callers that keep their own descriptor.
 */
#include "platform/machine/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kestrova::platform {

namespace {

std::string kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

} // namespace

Result<RegularFile> RegularFile::open(const std::filesystem::path& file, bool* missing)
{
    // O_NONBLOCK: opening a pipe for reading would otherwise wait for a writer that never comes.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // errno is captured at once, before building the message or testing the result can overwrite
    // it.
    const int error = errno;
    if (missing)
        *missing = fd < 0 && error == ENOENT;
    if (fd < 0)
        return Error{std::string("cannot open the file: ") + std::strerror(error), file.string(), 0};
    // The owner is made before fstat so that every early return below closes the descriptor
    // through the destructor.
    RegularFile opened(fd, 0);
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return Error{std::string("cannot read the file: ") + std::strerror(errno), file.string(), 0};
    if (!S_ISREG(status.st_mode)) {
        const std::string kind = kindOf(status.st_mode);
        // kindOf's fallback already starts with "not", so ", not a file" is added only to a named
        // kind: a folder gives "it is a folder, not a file; only files are read".
        return Error{"it is " + kind + (kind.starts_with("not") ? "" : ", not a file") + "; only files are read",
                     file.string(), 0};
    }
    // Reads of a regular file never block; the flag goes so that nothing else sees it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    opened.m_size = static_cast<std::uintmax_t>(status.st_size);
    return opened;
}

// The source is left holding -1, so its destructor does not close the descriptor now owned here.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size)
{
}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept
{
    if (this != &other) {
        // The descriptor held until now is closed first; the self-check keeps a self-move from
        // closing the one it would keep.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
    }
    return *this;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t readAt(int fd, void* into, std::size_t length, std::uint64_t offset)
{
    auto* const bytes = static_cast<char*>(into);
    std::size_t filled = 0;
    while (filled < length) {
        // pread takes the position itself, so the descriptor's own offset is untouched and each
        // pass resumes at offset + filled. For example, length 100 with a first return of 60 next
        // asks for 40 bytes at offset + 60.
        const ssize_t count = ::pread(fd, bytes + filled, length - filled, static_cast<off_t>(offset + filled));
        if (count < 0 && errno == EINTR)
            continue;
        // Zero means end of file, and a negative count other than EINTR is a failure; both end the
        // loop with what was filled so far, which the caller compares with length.
        if (count <= 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    return filled;
}

Result<std::string> readRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                    const std::string& shownName)
{
    auto opened = RegularFile::open(file);
    if (!opened)
        return Error{opened.error().message, shownName, 0};
    // The size from fstat turns an oversized file away before any byte is read.
    if (opened->size() > maxBytes)
        return Error{"the file is too large to be a registry file (" + std::to_string(opened->size()) +
                         " bytes; at most " + std::to_string(maxBytes) + " are read)",
                     shownName, 0};
    std::string bytes;
    // Reserving the reported size avoids regrowth when the file does not change while it is read.
    bytes.reserve(static_cast<std::size_t>(opened->size()));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(opened->fd(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Error{std::string("cannot read the file: ") + std::strerror(errno), shownName, 0};
        if (got == 0)
            return bytes;
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes)
            return Error{"the file is too large to be a registry file (more than " + std::to_string(maxBytes) +
                             " bytes)",
                         shownName, 0};
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

} // namespace kestrova::platform
