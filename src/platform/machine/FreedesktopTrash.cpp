/*
 * Moves files into a freedesktop-style trash. A record named NAME.trashinfo is claimed first with
 * an exclusive create, then the file is renamed into files/ under the same NAME. Names are tried
 * as base, base.2, base.3 and so on until one has neither a record nor a file. A record is removed
 * again whenever the move under its name does not happen.
 */
#include "platform/machine/FreedesktopTrash.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::platform {

namespace {

bool isUnreserved(unsigned char c)
{
    // '/' is kept so that Path= keeps its separators; every other byte outside letters, digits and
    // -_.~ is escaped.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~' || c == '/';
}

std::string localTimeText(std::time_t when)
{
    std::tm local{};
    ::localtime_r(&when, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &local);
    return text.data();
}

// "name", then "name.2", "name.3", …: the first name whose record does not exist yet.
std::string candidateName(const std::string& base, int attempt)
{
    // Attempt 1 is the bare name; attempt 3 for "a.txt" gives "a.txt.3".
    return attempt == 1 ? base : base + "." + std::to_string(attempt);
}

Error failure(const std::string& what, const std::filesystem::path& file, int error)
{
    return Error{what + ": " + std::strerror(error), file.string()};
}

// Creates the record only when the name is free (O_EXCL), which is how the trash claims a name.
// Returns 1 when written, 0 when the name is taken, -1 (errno set) on a failure.
int claimRecord(const std::filesystem::path& record, const std::string& content)
{
    const int fd = ::open(record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? 0 : -1;
    // A short write and a failed fsync both count as failure; errno is saved before close can
    // change it.
    const bool written =
        ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!written) {
        ::unlink(record.c_str());
        errno = error;
        return -1;
    }
    return 1;
}

} // namespace

std::string trashInfoPath(const std::filesystem::path& file)
{
    std::string encoded;
    for (const unsigned char c : file.string()) {
        if (isUnreserved(c)) {
            encoded += static_cast<char>(c);
        } else {
            std::array<char, 4> escape{};
            // Each escaped byte takes three characters plus the terminator, which fills the
            // four-byte buffer exactly; a space becomes %20.
            std::snprintf(escape.data(), escape.size(), "%%%02X", c);
            encoded += escape.data();
        }
    }
    return encoded;
}

Result<std::string> FreedesktopTrash::moveToTrash(const std::filesystem::path& file, std::time_t deletedAt) const
{
    const auto absolute = std::filesystem::absolute(file).lexically_normal();
    struct stat info {};
    // lstat is used, so a dangling link can still be trashed as the link itself; a missing entry
    // fails before any trash folder is made.
    if (::lstat(absolute.c_str(), &info) != 0)
        return failure("cannot be moved to the trash", absolute, errno);
    const auto files = m_root / "files";
    const auto records = m_root / "info";
    std::error_code error;
    std::filesystem::create_directories(files, error);
    if (!error)
        std::filesystem::create_directories(records, error);
    if (error)
        return Error{"the trash cannot be made: " + error.message(), m_root.string()};

    const std::string content =
        "[Trash Info]\nPath=" + trashInfoPath(absolute) + "\nDeletionDate=" + localTimeText(deletedAt) + "\n";
    const std::string base = absolute.filename().string();
    for (int attempt = 1;; ++attempt) {
        const std::string name = candidateName(base, attempt);
        const auto record = records / (name + ".trashinfo");
        const int claimed = claimRecord(record, content);
        if (claimed < 0)
            return failure("the trash record cannot be written", record, errno);
        if (claimed == 0)
            continue;
        // A file of that name left in files/ without its record would be replaced by rename.
        if (::access((files / name).c_str(), F_OK) == 0) {
            ::unlink(record.c_str());
            continue;
        }
        // rename does not cross file systems, so a file on another one fails here and stays where
        // it is, and its record is removed.
        if (::rename(absolute.c_str(), (files / name).c_str()) != 0) {
            const int moveError = errno;
            ::unlink(record.c_str());
            return failure("cannot be moved to the trash", absolute, moveError);
        }
        // The name carries no .trashinfo suffix; it is the file's name inside files/.
        return name;
    }
}

} // namespace kestrova::platform
