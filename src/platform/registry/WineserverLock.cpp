/*
 * Tells whether a wineserver runs on a machine folder by probing the places where its lock file
 * may lie. wineserverLockFiles stats the machine folder once and builds every candidate from its
 * owner's uid and from its device and inode, which name the server folder. runningWineserver walks
 * those candidates in order and answers with the process id from the first one that holds a write
 * lock. Nothing here takes a lock or writes a file, and a machine folder that cannot be stat'ed
 * gives no candidates and so no server.
 */
#include "platform/registry/WineserverLock.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::platform {

namespace {

std::string serverFolderName(const struct stat& prefix)
{
    char name[64];
    // Lower-case hex without padding: device 0x803 and inode 0x1a2b give "server-803-1a2b". Two
    // 16-digit numbers and the fixed text fit well within 64 characters.
    std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(prefix.st_dev),
                  static_cast<unsigned long long>(prefix.st_ino));
    return name;
}

// The private folder name recorded in the machine folder, when it is a plain name: anything
// that could lead elsewhere (a path, "." or "..") is not taken.
std::optional<std::string> recordedTemporaryFolder(const std::filesystem::path& prefix)
{
    std::ifstream file(prefix / "wineserver");
    std::string name;
    if (!file || !std::getline(file, name))
        return std::nullopt;
    // The set of forbidden characters is built with an explicit length of 2 so that it holds both
    // '/' and the NUL; a plain literal would stop at the NUL. Only the first line of the file is
    // read.
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\0", 2)) != std::string::npos)
        return std::nullopt;
    return name;
}

bool isLockedForWriting(const std::filesystem::path& lockFile, pid_t& owner)
{
    // A lock file that is missing or cannot be opened counts as not locked.
    const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    // F_GETLK asks whether a write lock on byte 0 would conflict. It leaves l_type as F_UNLCK when
    // nothing holds the file, and otherwise fills l_pid with the holder.
    const bool locked = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    if (locked)
        owner = lock.l_pid;
    return locked;
}

} // namespace

std::vector<std::filesystem::path> wineserverLockFiles(const std::filesystem::path& prefix)
{
    struct stat status {};
    if (::stat(prefix.c_str(), &status) != 0)
        return {};
    // The server runs as the owner of the machine folder: it refuses any other.
    const std::string uid = std::to_string(status.st_uid);
    const std::string server = serverFolderName(status);
    std::vector<std::filesystem::path> files{
        std::filesystem::path("/tmp") / (".wine-" + uid) / server / "lock",
        std::filesystem::path("/run/user") / uid / "wine" / server / "lock",
    };
    // The recorded folder is tried under TMPDIR first, unless TMPDIR is unset, empty or /tmp
    // itself, and then under /tmp, so /tmp is never listed twice.
    if (const auto recorded = recordedTemporaryFolder(prefix)) {
        const char* temporaryRoot = std::getenv("TMPDIR");
        if (temporaryRoot && *temporaryRoot && std::filesystem::path(temporaryRoot) != "/tmp")
            files.push_back(std::filesystem::path(temporaryRoot) / *recorded / server / "lock");
        files.push_back(std::filesystem::path("/tmp") / *recorded / server / "lock");
    }
    return files;
}

std::optional<pid_t> runningWineserver(const std::filesystem::path& prefix)
{
    pid_t owner = 0;
    // owner is written only by a probe that finds a lock, so the first locked candidate decides
    // the answer.
    for (const auto& lockFile : wineserverLockFiles(prefix))
        if (isLockedForWriting(lockFile, owner))
            return owner;
    return std::nullopt;
}

} // namespace kestrova::platform
