#include "platform/machine/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::platform {

namespace {

Error failure(const std::filesystem::path& file, std::string_view what, int error)
{
    return Error{std::string(what) + ": " + std::strerror(error), file.string(), 0};
}

std::filesystem::path linkTarget(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(file, error))
        return file;
    const std::filesystem::path target = std::filesystem::read_symlink(file, error);
    if (error)
        return file;
    return target.is_absolute() ? target : file.parent_path() / target;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A file descriptor that is closed when it goes out of scope, the temporary file with it removed
// unless the save completed.
class TemporaryFile {
public:
    TemporaryFile(std::filesystem::path path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_committed)
            ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return m_fd; }
    const std::filesystem::path& path() const { return m_path; }
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }
    void commit() { m_committed = true; }

private:
    std::filesystem::path m_path;
    int m_fd;
    bool m_committed = false;
};

std::optional<TemporaryFile> createTemporaryBeside(const std::filesystem::path& target, mode_t mode, int& error)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = ".";
        name.append(target.filename().string()).append(".tmp-").append(std::to_string(::getpid()));
        name.append("-").append(std::to_string(random()));
        const std::filesystem::path path = target.parent_path() / name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return std::optional<TemporaryFile>(std::in_place, path, fd);
        error = errno;
        if (error != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // the rename is done; a failure here cannot be undone, only the durability is less
    ::close(fd);
}

} // namespace

Status writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, Durability durability)
{
    const bool flushed = durability == Durability::Flushed;
    const std::filesystem::path target = linkTarget(file);
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    const mode_t mode = replacing ? (existing.st_mode & 07777) : 0666;

    int error = 0;
    auto temporary = createTemporaryBeside(target, mode, error);
    if (!temporary)
        return failure(file, "cannot create a temporary file beside it", error);
    // The umask may have taken bits from an existing file's permissions.
    if (replacing && ::fchmod(temporary->fd(), mode) != 0)
        return failure(file, "cannot set the permissions", errno);
    // Run as root on a user's prefix, the new file must stay the user's, or Wine could no
    // longer write it. Another user cannot give files away, and need not.
    if (replacing && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
        ::fchown(temporary->fd(), existing.st_uid, existing.st_gid) != 0 && ::geteuid() == 0)
        return failure(file, "cannot keep the file's owner", errno);
    if (!writeAll(temporary->fd(), bytes) || (flushed && ::fsync(temporary->fd()) != 0))
        return failure(file, "cannot write", errno);
    if (!temporary->close())
        return failure(file, "cannot write", errno);
    if (::rename(temporary->path().c_str(), target.c_str()) != 0)
        return failure(file, "cannot replace the file", errno);
    temporary->commit();
    if (flushed)
        syncFolder(target.parent_path());
    return Status::success();
}

} // namespace kestrova::platform
