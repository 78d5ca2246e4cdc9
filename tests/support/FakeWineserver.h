// A process that holds a wineserver's lock the way a running one does, so that tests can show
// what the program does while Wine runs on a machine folder.
#pragma once

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kestrova::testing {

// Holds the lock until it is stopped or destroyed.
class FakeWineserver {
  public:
    explicit FakeWineserver(const std::filesystem::path& lockFile)
    {
        // The lock's folder belongs to the server of one machine folder. The folders above it
        // (/tmp/.wine-UID) are shared with every other server of the user, also those of the tests
        // that run beside this one: they are made as Wine makes them, private to the user, and
        // stay, so that no test takes away another one's lock.
        const std::filesystem::path ownFolder = lockFile.parent_path();
        std::vector<std::filesystem::path> sharedFolders;
        for (auto folder = ownFolder.parent_path(); !std::filesystem::exists(folder); folder = folder.parent_path())
            sharedFolders.insert(sharedFolders.begin(), folder);
        for (const auto& folder : sharedFolders)
            EXPECT_TRUE(::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) << folder;
        if (std::filesystem::create_directory(ownFolder))
            m_ownFolder = ownFolder;
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(m_release), 0);
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 0;
            lock.l_len = 1;
            if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0)
                ::_exit(1);
            char byte = 1;
            ::close(m_release[1]);
            [[maybe_unused]] const auto written = ::write(ready[1], &byte, 1);
            [[maybe_unused]] const auto read = ::read(m_release[0], &byte, 1); // until the parent lets go
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_release[0]);
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the fake wineserver did not take its lock";
        ::close(ready[0]);
    }

    ~FakeWineserver()
    {
        stop();
        std::error_code ignored;
        if (!m_ownFolder.empty())
            std::filesystem::remove_all(m_ownFolder, ignored);
    }

    void stop()
    {
        if (m_pid <= 0)
            return;
        ::close(m_release[1]);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    pid_t pid() const { return m_pid; }

  private:
    std::filesystem::path m_ownFolder; // made for the lock, and removed with it
    int m_release[2] = {-1, -1};
    pid_t m_pid = -1;
};

// Where a wineserver that runs on `prefix` as its owner keeps its lock when the prefix records
// no private folder of its own: /tmp/.wine-UID/server-DEV-INODE/lock.
inline std::filesystem::path wineserverLockFileOf(const std::filesystem::path& prefix)
{
    struct stat status {};
    EXPECT_EQ(::stat(prefix.c_str(), &status), 0) << prefix;
    char name[64];
    std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    return std::filesystem::path("/tmp") / (".wine-" + std::to_string(status.st_uid)) / name / "lock";
}

} // namespace kestrova::testing
