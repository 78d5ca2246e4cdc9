/*
 * Checks BatchPipeline, which gathers entries passed to take into batches and hands each batch to
 * a worker. Once the worker fails, take returns false, and finish returns the worker's error.
 */
#include "snapshot/BatchPipeline.h"

#include <gtest/gtest.h>

using namespace kestrova::snapshot;
using kestrova::platform::Error;
using kestrova::platform::Status;

namespace {

bool feed(BatchPipeline& pipeline, int files)
{
    for (int i = 0; i < files; ++i) {
        const std::string name = std::to_string(i);
        if (!pipeline.take({"C:", name, i, i, true}))
            return false;
    }
    return true;
}

TEST(BatchPipeline, WorksEveryFileInOrder)
{
    std::vector<std::string> seen;
    BatchPipeline pipeline([&](const FileBatch& batch) {
        for (std::size_t i = 0; i < batch.size(); ++i)
            seen.emplace_back(batch[i].FileName);
        return Status();
    });
    // Names are compared one by one afterwards, so any reordering within or across batches fails.
    ASSERT_TRUE(feed(pipeline, 20000));
    ASSERT_TRUE(pipeline.finish());
    ASSERT_EQ(seen.size(), 20000u);
    for (std::size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i], "C:\\" + std::to_string(i));
}

TEST(BatchPipeline, AFailingWorkerStopsTheWalkAndIsReported)
{
    int batches = 0;
    BatchPipeline pipeline([&](const FileBatch&) {
        // The second batch fails; take must then refuse, so feed stops long before a million files
        // and the worker is never called a third time.
        return ++batches == 2 ? Status(Error{"disk full", "FileLog.dat", 0}) : Status();
    });
    EXPECT_FALSE(feed(pipeline, 1000000));
    const Status finished = pipeline.finish();
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error().message, "disk full");
    EXPECT_EQ(batches, 2);
}

} // namespace
