#include "support/SyncLog.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kestrova::testing {

namespace {

// The log being kept, if any: the replaced system calls below have no other way to reach it.
SyncLog* g_activeLog = nullptr;

std::string pathOf(int fd)
{
    std::array<char, 4096> path{};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : link;
}

} // namespace

SyncLog::SyncLog()
{
    g_activeLog = this;
}

SyncLog::~SyncLog()
{
    g_activeLog = nullptr;
}

int SyncLog::find(std::string_view prefix, std::string_view suffix) const
{
    for (std::size_t i = 0; i < m_events.size(); ++i)
        if (m_events[i].starts_with(prefix) && m_events[i].ends_with(suffix))
            return static_cast<int>(i);
    return -1;
}

} // namespace kestrova::testing

// Linked in place of the C library's: the program's code under test calls these.
extern "C" int fsync(int fd)
{
    if (kestrova::testing::g_activeLog)
        kestrova::testing::g_activeLog->add("fsync " + kestrova::testing::pathOf(fd));
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int rename(const char* from, const char* to)
{
    if (kestrova::testing::g_activeLog)
        kestrova::testing::g_activeLog->add(std::string("rename ") + from + " -> " + to);
    return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}
