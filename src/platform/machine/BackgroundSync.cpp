#include "platform/machine/BackgroundSync.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>

namespace kestrova::platform {

namespace {

// Large beside one request to the disk, small beside a registry's hive: the closing fsync has at
// most this much left to wait for.
constexpr std::uint64_t kStretch = 8 << 20;

} // namespace

// The thread that syncs one file whenever it is asked to, and the state it shares with the writer.
class BackgroundSync::Helper {
  public:
    explicit Helper(int fd) : m_fd(fd), m_thread([this] { run(); }) {}
    ~Helper() { stop(); }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    void askForSync()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_due = true;
        }
        m_wake.notify_one();
    }

    // Every sync asked for is done first: its failure is reported even when it was asked for
    // just before.
    int stop()
    {
        if (m_thread.joinable()) {
            {
                const std::lock_guard lock(m_mutex);
                m_stopping = true;
            }
            m_wake.notify_one();
            m_thread.join();
        }
        return m_error;
    }

  private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_due || m_stopping; });
            if (!m_due)
                return;
            m_due = false;
            lock.unlock();
            const int error = ::fdatasync(m_fd) == 0 ? 0 : errno;
            lock.lock();
            if (m_error == 0)
                m_error = error;
        }
    }

    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_due = false;
    bool m_stopping = false;
    int m_error = 0;
    std::thread m_thread; // last: it starts once the state above is there
};

BackgroundSync::BackgroundSync() = default;

BackgroundSync::~BackgroundSync()
{
    finish();
}

BackgroundSync::BackgroundSync(BackgroundSync&& other) noexcept
    : m_helper(std::move(other.m_helper)), m_unsynced(std::exchange(other.m_unsynced, 0))
{
}

BackgroundSync& BackgroundSync::operator=(BackgroundSync&& other) noexcept
{
    if (this != &other) {
        finish();
        m_helper = std::move(other.m_helper);
        m_unsynced = std::exchange(other.m_unsynced, 0);
    }
    return *this;
}

void BackgroundSync::written(int fd, std::uint64_t bytes)
{
    m_unsynced += bytes;
    if (m_unsynced < kStretch)
        return;
    m_unsynced = 0;
    if (!m_helper)
        m_helper = std::make_unique<Helper>(fd);
    m_helper->askForSync();
}

int BackgroundSync::finish()
{
    m_unsynced = 0;
    if (!m_helper)
        return 0;
    const int error = m_helper->stop();
    m_helper.reset();
    return error;
}

} // namespace kestrova::platform
