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

Error systemError(std::string_view what, const std::filesystem::path& file, int error)
{
    return Error{std::string(what) + ": " + std::strerror(error), file.string()};
}

} // namespace

UndoFileAppender::~UndoFileAppender()
{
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
    return write(bytes);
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
    m_device = status.st_dev;
    m_inode = status.st_ino;
    return {};
}

Status UndoFileAppender::write(std::string_view bytes)
{
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t written = ::write(m_fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            // Kept open: the entries before this one still go to the disk at the next sync.
            static_cast<void>(::ftruncate(m_fd, m_length));
            return systemError("cannot write the undo file", m_file, error);
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    m_length += static_cast<off_t>(bytes.size());
    m_sync.written(m_fd, bytes.size());
    return {};
}

Status UndoFileAppender::syncAndClose()
{
    if (m_fd < 0)
        return {};
    int error = m_sync.finish();
    if (::fsync(m_fd) != 0 && error == 0)
        error = errno;
    if (::close(m_fd) != 0 && error == 0)
        error = errno;
    m_fd = -1;
    if (error != 0)
        return systemError("cannot write the undo file to the disk", m_file, error);
    // The entries went into the file that was open: they are lost when another file has taken
    // its name since.
    struct stat now {};
    if (::stat(m_file.c_str(), &now) != 0 || now.st_dev != m_device || now.st_ino != m_inode)
        return Error{"the undo file was removed or replaced while entries were written into it", m_file.string()};
    return {};
}

} // namespace kestrova::system
