// Takes the walk's files in batches and works them on a helper thread, so that the file log's
// database work overlaps the walk's file system work. The batches are worked one after the other
// in the order the walk met their files, so the result is the one a single thread would give.
//
// At most a few batches are in flight: memory stays flat however many files the walk meets.
#pragma once

#include "platform/Result.h"
#include "snapshot/DirectoryWalk.h"
#include "snapshot/FileBatch.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kestrova::snapshot {

class BatchPipeline final : public FileSink {
  public:
    // Works one batch; a failure stops the pipeline and is what finish() returns.
    using Worker = std::function<platform::Status(const FileBatch&)>;

    explicit BatchPipeline(Worker worker);
    BatchPipeline(const BatchPipeline&) = delete;
    BatchPipeline& operator=(const BatchPipeline&) = delete;
    // Without finish(), the batches not yet worked are dropped.
    ~BatchPipeline();

    // false once the worker has failed: the walk can stop.
    bool take(const FoundFile& file) override;
    // Works what is left and reports how the work went.
    platform::Status finish();

  private:
    static constexpr std::size_t kBatchSize = 4096;
    static constexpr std::size_t kBatchCount = 4;

    void handOver();
    void work();
    void stop(bool dropPending);

    Worker m_worker;
    std::array<FileBatch, kBatchCount> m_batches;
    FileBatch* m_filling = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<FileBatch*> m_full;
    std::deque<FileBatch*> m_empty;
    bool m_closing = false;
    bool m_dropping = false;
    std::atomic<bool> m_failed{false};
    platform::Status m_status;
    std::thread m_thread;
};

} // namespace kestrova::snapshot
