#include "system/UndoFileAppender.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::system {

using platform::Error;
using platform::Status;

namespace {

// Large enough that a write's own cost vanishes beside the bytes it carries, small beside the
// memory of a run.
constexpr std::size_t GatheringBytes = 256 * 1024;

Error systemError(std::string_view what, const std::filesystem::path& file, int error)
{
    return Error{std::string(what) + ": " + std::strerror(error), file.string()};
}

} // namespace

UndoFileAppender::~UndoFileAppender()
{
    if (m_fd >= 0)
        static_cast<void>(writeGathered());
    m_sync.finish();
    if (m_fd >= 0)
        ::close(m_fd);
}

Status UndoFileAppender::append(const std::filesystem::path& file, std::string_view bytes)
{
    if (m_fd >= 0 && m_file.native() != file.native()) {
        if (Status synced = syncAndClose(); !synced)
            return synced;
    }
    if (m_fd < 0) {
        if (Status opened = open(file); !opened)
            return opened;
    }
    const bool othersGathered = !m_gathered.empty();
    m_gathered += bytes;
    Status written = m_gathered.size() < GatheringBytes ? Status{} : writeGathered();
    if (!written && othersGathered)
        m_lostEntries = true;
    return written;
}

Status UndoFileAppender::open(const std::filesystem::path& file)
{
    // O_NONBLOCK: a pipe in the file's place would otherwise hold the open until a reader came.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return systemError("cannot open the undo file", file, errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return systemError("cannot read the length of the undo file", file, error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return Error{"the undo file is not a regular file; nothing is written into it", file.string()};
    }
    m_fd = fd;
    m_file = file;
    m_length = status.st_size;
    m_openedLength = m_length;
    m_device = status.st_dev;
    m_inode = status.st_ino;
    return {};
}

Status UndoFileAppender::writeGathered()
{
    std::string_view rest = m_gathered;
    while (!rest.empty()) {
        const ssize_t written = ::write(m_fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            // Kept open: the entries written before still go to the disk at the next sync.
            static_cast<void>(::ftruncate(m_fd, m_length));
            m_gathered.clear();
            return systemError("cannot write the undo file", m_file, error);
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    m_length += static_cast<off_t>(m_gathered.size());
    m_sync.written(m_fd, m_gathered.size());
    m_gathered.clear();
    return {};
}

Status UndoFileAppender::syncAndClose()
{
    if (m_fd < 0)
        return {};
    const bool holdsTakenEntries = !m_gathered.empty() || m_length != m_openedLength;
    Status synced = writeGathered();
    int error = m_sync.finish();
    if (::fsync(m_fd) != 0 && error == 0)
        error = errno;
    if (::close(m_fd) != 0 && error == 0)
        error = errno;
    m_fd = -1;
    if (synced && error != 0)
        synced = systemError("cannot write the undo file to the disk", m_file, error);
    // The entries went into the file that was open: they are lost when another file has taken
    // its name since.
    struct stat now {};
    if (synced && (::stat(m_file.c_str(), &now) != 0 || now.st_dev != m_device || now.st_ino != m_inode))
        synced = Error{"the undo file was removed or replaced while entries were written into it", m_file.string()};
    if (!synced && holdsTakenEntries)
        m_lostEntries = true;
    return synced;
}

} // namespace kestrova::system
