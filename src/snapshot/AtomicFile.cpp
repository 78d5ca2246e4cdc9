/*
 * Writes a file whole or not at all. create opens a uniquely named temporary file beside the
 * target, write collects the bytes in a buffer and flushes it as it fills, and commit flushes,
 * syncs and renames the temporary file onto the target. Until commit succeeds, discard, which the
 * destructor and move assignment also call, closes the temporary file and deletes it. A moved-from
 * object holds fd -1, which marks that there is nothing left to clean up.
 */
#include "snapshot/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kestrova::snapshot {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

// Writes are gathered into chunks of 64 KiB.
constexpr std::size_t kBufferSize = 1 << 16;

// A name beside the target that no other writer picks: created with O_EXCL, retried on a clash.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& temporary)
{
    std::random_device seed;
    // The name stays in the target's directory, so the final rename never has to cross file
    // systems. After 16 name clashes the function gives up and returns -1.
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = target;
        temporary += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(seed());
        // The mode 0666 is further reduced by the process umask.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // An error other than a name clash is returned at once, and errno is left as it is for the
        // message that create builds.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

AtomicFile::AtomicFile(std::filesystem::path target, std::filesystem::path temporary, int fd)
    : m_target(std::move(target)), m_temporary(std::move(temporary)), m_fd(fd)
{
    m_buffer.reserve(kBufferSize);
}

Result<AtomicFile> AtomicFile::create(const std::filesystem::path& target)
{
    std::filesystem::path temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0)
        return Error{std::string("cannot create a file here: ") + std::strerror(errno), target.string()};
    struct stat existing {};
    // Replacing an existing file keeps its permission bits; a new file keeps the mode it was
    // created with.
    if (::stat(target.c_str(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
    return AtomicFile(target, std::move(temporary), fd);
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : m_target(std::move(other.m_target)), m_temporary(std::move(other.m_temporary)),
      m_fd(std::exchange(other.m_fd, -1)), m_buffer(std::move(other.m_buffer))
{
}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept
{
    if (this != &other) {
        // The temporary file this object already holds is removed first, so it is not left behind.
        discard();
        m_target = std::move(other.m_target);
        m_temporary = std::move(other.m_temporary);
        m_fd = std::exchange(other.m_fd, -1);
        m_buffer = std::move(other.m_buffer);
    }
    return *this;
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::discard()
{
    // fd -1 means there is no temporary file to remove: the file was committed, moved from or
    // already discarded.
    if (m_fd < 0)
        return;
    ::close(m_fd);
    ::unlink(m_temporary.c_str());
    m_fd = -1;
}

Status AtomicFile::failure(const char* what) const
{
    return Error{std::string(what) + ": " + std::strerror(errno), m_target.string()};
}

Status AtomicFile::write(std::string_view bytes)
{
    // With 60000 bytes buffered, a write of 10000 bytes would make 70000, which is over 65536, so
    // the buffer is flushed first and the 10000 bytes are then buffered.
    if (m_buffer.size() + bytes.size() > kBufferSize) {
        if (Status flushed = flush(); !flushed)
            return flushed;
    }
    // A single write of at least 64 KiB goes straight through the buffer and is written out at
    // once.
    if (bytes.size() >= kBufferSize) {
        m_buffer.assign(bytes);
        return flush();
    }
    m_buffer.append(bytes);
    return {};
}

Status AtomicFile::flush()
{
    std::string_view pending = m_buffer;
    while (!pending.empty()) {
        // A short write continues with the remaining bytes, and a write interrupted by a signal
        // (EINTR) is retried.
        const ssize_t written = ::write(m_fd, pending.data(), pending.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return failure("cannot write");
        pending.remove_prefix(static_cast<std::size_t>(written));
    }
    m_buffer.clear();
    return {};
}

bool AtomicFile::moveIntoPlace(Target target) const
{
    // rename replaces an existing target in a single step.
    if (target == Target::Replace)
        return ::rename(m_temporary.c_str(), m_target.c_str()) == 0;
    // RENAME_NOREPLACE makes the rename fail with EEXIST when the target exists; EINVAL means the
    // file system does not support the flag.
    if (::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    // A file system that cannot refuse to replace: check first, then move.
    if (::access(m_target.c_str(), F_OK) == 0) {
        // Setting EEXIST makes failure() report the case just as renameat2 would have.
        errno = EEXIST;
        return false;
    }
    return ::rename(m_temporary.c_str(), m_target.c_str()) == 0;
}

Status AtomicFile::commit(Target target)
{
    if (Status flushed = flush(); !flushed)
        return flushed;
    // The data must be on disk before the target's name can point at it.
    if (::fsync(m_fd) != 0)
        return failure("cannot write");
    if (!moveIntoPlace(target))
        return failure("cannot save");
    ::close(m_fd);
    // This marks the file as committed, so the destructor leaves alone the file now at the
    // target's name.
    m_fd = -1;
    return {};
}

} // namespace kestrova::snapshot
