// A process that holds a wineserver's lock the way a running one does, so that tests can show
// what the program does while Wine runs on a machine folder.
#pragma once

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
        for (auto folder = lockFile.parent_path(); !std::filesystem::exists(folder); folder = folder.parent_path())
            m_createdFolders.insert(m_createdFolders.begin(), folder);
        for (const auto& folder : m_createdFolders)
            std::filesystem::create_directory(folder);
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
        for (auto folder = m_createdFolders.rbegin(); folder != m_createdFolders.rend(); ++folder)
            std::filesystem::remove_all(*folder, ignored);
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
    std::vector<std::filesystem::path> m_createdFolders;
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
