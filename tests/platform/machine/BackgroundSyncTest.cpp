/*
 * Tests the helper that syncs a file in the background once enough bytes have been written to it.
 * A pipe, which every sync refuses with EINVAL, shows whether a sync was issued. finish returns
 * such a failure once and then returns 0.
 */
#include "platform/machine/BackgroundSync.h"

#include "support/TempFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace kestrova::platform;
using namespace kestrova::testing;

namespace {

constexpr std::uint64_t kMiB = 1 << 20;

// A pipe cannot be synced: every sync of it fails with EINVAL, which tells whether one was done.
class Pipe {
  public:
    Pipe() { EXPECT_EQ(::pipe(m_ends), 0); }
    ~Pipe()
    {
        ::close(m_ends[0]);
        ::close(m_ends[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int writeEnd() const { return m_ends[1]; }

  private:
    int m_ends[2] = {-1, -1};
};

} // namespace

TEST(BackgroundSync, SyncsOnlyOnceAStretchHasBeenWrittenAndReportsItsFailure)
{
    struct Case {
        const char* what;
        std::uint64_t piece;
        int pieces;
        int expected;
    };
    // 40 KiB stays below a stretch, so no sync runs; 200 MiB in 1 MiB pieces, or one 1 GiB piece,
    // reaches one.
    const Case cases[] = {
        {"a small file", 4096, 10, 0},
        {"pieces that add up to a stretch", kMiB, 200, EINVAL},
        {"one large piece", 1024 * kMiB, 1, EINVAL},
    };
    for (const Case& c : cases) {
        const Pipe pipe;
        BackgroundSync sync;
        for (int i = 0; i < c.pieces; ++i)
            sync.written(pipe.writeEnd(), c.piece);
        EXPECT_EQ(sync.finish(), c.expected) << c.what;
        EXPECT_EQ(sync.finish(), 0) << c.what << ": a failure is reported once";
    }
}

TEST(BackgroundSync, ServesAnotherFileAfterFinishing)
{
    TempFolder folder;
    const int file = ::open(folder.file("hive.reg", "x").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    const Pipe pipe;
    BackgroundSync sync;
    sync.written(pipe.writeEnd(), 1024 * kMiB);
    EXPECT_EQ(sync.finish(), EINVAL);
    // After finish, the helper serves a new file, and the pipe's earlier failure does not carry
    // over.
    sync.written(file, 1024 * kMiB);
    EXPECT_EQ(sync.finish(), 0) << "the failure of the first file was carried over";

    // Moved, the helper and its failure go along.
    sync.written(pipe.writeEnd(), 1024 * kMiB);
    // A pending sync moves with the helper, so the moved one reports EINVAL.
    BackgroundSync moved(std::move(sync));
    EXPECT_EQ(moved.finish(), EINVAL);
    ::close(file);
}
