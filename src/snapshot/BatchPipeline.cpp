/*
 * The walk's thread fills one batch while a helper thread works full ones. The kBatchCount batches
 * cycle between the m_full and m_empty queues under m_mutex, and both threads wait on m_changed. A
 * worker failure is kept in m_status and makes take() return false. finish() works the queued
 * batches before joining; the destructor drops them.
 */
#include "snapshot/BatchPipeline.h"

#include <utility>

namespace kestrova::snapshot {

using platform::Status;

BatchPipeline::BatchPipeline(Worker worker) : m_worker(std::move(worker))
{
    m_filling = &m_batches[0];
    for (std::size_t i = 1; i < kBatchCount; ++i)
        m_empty.push_back(&m_batches[i]);
    m_thread = std::thread([this] { work(); });
}

BatchPipeline::~BatchPipeline()
{
    stop(true);
}

bool BatchPipeline::take(const FoundFile& file)
{
    m_filling->add(file);
    if (m_filling->size() >= kBatchSize)
        handOver();
    return !m_failed.load(std::memory_order_relaxed);
}

void BatchPipeline::handOver()
{
    std::unique_lock lock(m_mutex);
    m_full.push_back(m_filling);
    m_changed.notify_all();
    // With every other batch queued, the walk's thread waits here until the helper returns one.
    m_changed.wait(lock, [this] { return !m_empty.empty(); });
    m_filling = m_empty.front();
    m_empty.pop_front();
}

void BatchPipeline::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_full.empty() || m_closing; });
        // Closing with batches still queued works them first, unless they are being dropped.
        if (m_full.empty() || m_dropping)
            return;
        FileBatch* batch = m_full.front();
        m_full.pop_front();
        // After a failure, batches are cleared and returned unworked, which keeps handOver moving.
        if (!m_failed) {
            lock.unlock();
            Status worked = m_worker(*batch);
            lock.lock();
            if (!worked) {
                m_status = std::move(worked);
                m_failed = true;
            }
        }
        batch->clear();
        m_empty.push_back(batch);
        m_changed.notify_all();
    }
}

void BatchPipeline::stop(bool dropPending)
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        if (!m_filling->empty() && !dropPending)
            m_full.push_back(m_filling);
        m_closing = true;
        m_dropping = dropPending;
    }
    m_changed.notify_all();
    m_thread.join();
}

Status BatchPipeline::finish()
{
    stop(false);
    return m_status;
}

} // namespace kestrova::snapshot
