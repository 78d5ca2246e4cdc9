#include "platform/machine/AtomicFile.h"

#include <array>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <optional>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <dirent.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kestrova::platform {

namespace {

// Pieces smaller than this are gathered in memory; larger ones go straight to the file.
constexpr std::size_t kBufferSize = 1 << 16;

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

// A number no other writer is likely to pick. The kernel's generator costs one call; setting up
// std::random_device costs more than writing a small file.
std::uint64_t unpredictableNumber()
{
    std::uint64_t number = 0;
    if (::getrandom(&number, sizeof number, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof number))
        number = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return number;
}

constexpr std::string_view kTemporaryPrefix = ".kvtmp-";

// A short hidden name beside the target that no other writer picks: created with O_EXCL, retried
// on a clash. Its length does not depend on the target's, so that a target whose name is as long
// as the file system allows can still be saved; the process id in it tells a later run whether
// the writer is gone. -1 with the reason in `error` when the folder takes no new file.
int createTemporaryBeside(const std::filesystem::path& target, mode_t mode, std::filesystem::path& temporary,
                          int& error)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::array<char, 24> number{};
        std::snprintf(number.data(), number.size(), "%016llx",
                      static_cast<unsigned long long>(unpredictableNumber()));
        std::string name(kTemporaryPrefix);
        name.append(std::to_string(::getpid())).append("-").append(number.data());
        temporary = target.parent_path() / name;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        error = errno;
        if (fd >= 0 || error != EEXIST)
            return fd;
    }
    return -1;
}

// The writer's process id in the name of a temporary file: ".kvtmp-PID-N", or ".NAME.tmp-PID-N"
// as earlier versions named them. None for any other name.
std::optional<pid_t> writerOfTemporary(std::string_view name)
{
    std::string_view rest;
    if (name.starts_with(kTemporaryPrefix)) {
        rest = name.substr(kTemporaryPrefix.size());
    } else {
        const std::size_t marker = name.rfind(".tmp-");
        if (!name.starts_with('.') || marker == std::string_view::npos || marker == 0)
            return std::nullopt;
        rest = name.substr(marker + 5);
    }
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size())
        return std::nullopt;
    pid_t pid = 0;
    const auto [end, failed] = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (failed != std::errc() || end != rest.data() + dash || pid <= 0)
        return std::nullopt;
    return pid;
}

bool processIsGone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Gives the new file the old one's permission bits (which the umask may have cut) and owner.
// Another user cannot give files away, and need not: only root must keep a user's file theirs.
bool keepAttributes(int fd, const struct stat& existing, int& error)
{
    if (::fchmod(fd, existing.st_mode & 07777) != 0) {
        error = errno;
        return false;
    }
    if ((existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
        ::fchown(fd, existing.st_uid, existing.st_gid) != 0 && ::geteuid() == 0) {
        error = errno;
        return false;
    }
    return true;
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

AtomicFile::AtomicFile(std::filesystem::path name, std::filesystem::path target, std::filesystem::path temporary,
                       int fd, Durability durability)
    : m_name(std::move(name)), m_target(std::move(target)), m_temporary(std::move(temporary)), m_fd(fd),
      m_durability(durability)
{
}

Result<AtomicFile> AtomicFile::create(const std::filesystem::path& file, Durability durability)
{
    std::filesystem::path target = linkTarget(file);
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    std::filesystem::path temporary;
    int error = 0;
    const int fd = createTemporaryBeside(target, replacing ? (existing.st_mode & 07777) : 0666, temporary, error);
    if (fd < 0)
        return Error{std::string("cannot create a temporary file beside it: ") + std::strerror(error), file.string()};
    AtomicFile created(file, std::move(target), std::move(temporary), fd, durability);
    if (replacing && !keepAttributes(fd, existing, error))
        return created.failure("cannot keep the file's permissions and owner", error).error();
    return created;
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : m_name(std::move(other.m_name)), m_target(std::move(other.m_target)), m_temporary(std::move(other.m_temporary)),
      m_fd(std::exchange(other.m_fd, -1)), m_durability(other.m_durability), m_buffer(std::move(other.m_buffer)),
      m_sync(std::move(other.m_sync))
{
}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept
{
    if (this != &other) {
        discard();
        m_name = std::move(other.m_name);
        m_target = std::move(other.m_target);
        m_temporary = std::move(other.m_temporary);
        m_fd = std::exchange(other.m_fd, -1);
        m_durability = other.m_durability;
        m_buffer = std::move(other.m_buffer);
        m_sync = std::move(other.m_sync);
    }
    return *this;
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::discard()
{
    if (m_fd < 0)
        return;
    m_sync.finish();
    ::close(m_fd);
    ::unlink(m_temporary.c_str());
    m_fd = -1;
}

Status AtomicFile::failure(std::string_view what, int error) const
{
    return Error{std::string(what) + ": " + std::strerror(error), m_name.string()};
}

Status AtomicFile::write(std::string_view bytes)
{
    if (m_buffer.size() + bytes.size() > kBufferSize) {
        if (Status flushed = flush(); !flushed)
            return flushed;
    }
    if (bytes.size() >= kBufferSize)
        return writeThrough(bytes);
    m_buffer.append(bytes);
    return {};
}

Status AtomicFile::writeThrough(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return failure("cannot write", errno);
        bytes.remove_prefix(static_cast<std::size_t>(written));
        // A file that must be on the disk at commit goes there while it is being written: the
        // commit then waits only for its last stretch.
        if (m_durability == Durability::Flushed)
            m_sync.written(m_fd, static_cast<std::uint64_t>(written));
    }
    return {};
}

Status AtomicFile::flush()
{
    Status written = writeThrough(m_buffer);
    m_buffer.clear();
    return written;
}

bool AtomicFile::moveIntoPlace(Target target) const
{
    if (target == Target::Replace)
        return ::rename(m_temporary.c_str(), m_target.c_str()) == 0;
    // A name that leads elsewhere is taken, whether or not its link leads anywhere.
    if (m_target != m_name) {
        errno = EEXIST;
        return false;
    }
    if (::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    // A file system that cannot refuse to replace: check first, then move.
    struct stat existing {};
    if (::lstat(m_target.c_str(), &existing) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(m_temporary.c_str(), m_target.c_str()) == 0;
}

Status AtomicFile::commit(Target target)
{
    const bool flushed = m_durability == Durability::Flushed;
    if (Status written = flush(); !written)
        return written;
    if (const int error = m_sync.finish(); error != 0)
        return failure("cannot write", error);
    if (flushed && ::fsync(m_fd) != 0)
        return failure("cannot write", errno);
    // Some file systems report a failed write only when the file is closed.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(m_temporary.c_str());
        return failure("cannot write", error);
    }
    if (!moveIntoPlace(target)) {
        const int error = errno;
        ::unlink(m_temporary.c_str());
        return failure(target == Target::Replace ? "cannot replace the file" : "cannot save under this name", error);
    }
    if (flushed)
        syncFolder(m_target.parent_path());
    return {};
}

Status writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, Durability durability)
{
    auto atomic = AtomicFile::create(file, durability);
    if (!atomic)
        return atomic.error();
    if (Status written = atomic->write(bytes); !written)
        return written;
    return atomic->commit();
}

Status copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to, AtomicFile::Target target)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return Error{std::string("cannot read the file: ") + std::strerror(errno), from.string()};
    auto copy = AtomicFile::create(to);
    if (!copy)
        return copy.error();
    std::array<char, kBufferSize> chunk{};
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        if (Status written = copy->write({chunk.data(), static_cast<std::size_t>(in.gcount())}); !written)
            return written;
    }
    if (in.bad())
        return Error{"cannot read the file", from.string()};
    return copy->commit(target);
}

void removeStaleTemporaryFiles(const std::filesystem::path& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const auto writer = writerOfTemporary(entry->d_name);
        if (!writer || *writer == ::getpid() || !processIsGone(*writer))
            continue;
        struct stat status {};
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            ::unlinkat(folderFd, entry->d_name, 0); // one that cannot be removed stays, as before
    }
    ::closedir(listing);
}

} // namespace kestrova::platform
