// For the length of a scope, no file that this process writes can grow past a size: a write
// beyond fails (EFBIG) as a write to a full disk fails (ENOSPC). Afterwards the limit and the
// handling of its signal are as they were.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace kestrova::testing {

class ScopedFileSizeLimit {
  public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // Past the limit the system sends a signal that would end the process, instead of failing the write.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

} // namespace kestrova::testing
