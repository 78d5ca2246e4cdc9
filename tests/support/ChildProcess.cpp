/*
 * Forks to run part of a test in a separate process, dropping to kUnprivilegedId first when
 * running as root, and reads the child's verdict from its exit status; the other helpers prepare
 * what such a child meets, handing a folder to that user and capping file sizes.
 */
#include "support/ChildProcess.h"

#include <csignal>
#include <cstdio>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrova::testing {

namespace {

// Counts the failed parts of the running test; the child inherits this record through fork, so
// only the rise over the count taken before the fork belongs to the body.
int failedParts()
{
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

} // namespace

bool passesInChildProcess(const std::function<void()>& body)
{
    // Flushing before fork keeps buffered output from being written once by each process.
    std::fflush(nullptr);
    const int failedBefore = failedParts();
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups are cleared first and the user is changed last, because after setuid the rights
        // to change groups are gone; if any step fails the child exits with 2, which counts as not
        // passing.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0))
            ::_exit(2);
        body();
        std::fflush(nullptr);
        ::_exit(failedParts() > failedBefore ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has not exited normally, so it counts as failing too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void giveToUnprivilegedUser(const std::filesystem::path& folder)
{
    if (::geteuid() != 0)
        return;
    ASSERT_EQ(::lchown(folder.c_str(), kUnprivilegedId, kUnprivilegedId), 0) << folder;
    // lchown changes links themselves rather than what they point to; an ASSERT failure returns
    // from the function at the first entry it cannot change.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        ASSERT_EQ(::lchown(entry.path().c_str(), kUnprivilegedId, kUnprivilegedId), 0) << entry.path();
}

void limitFileSizes(long bytes)
{
    // Past the limit the system sends a signal that would end the process, instead of failing the write.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both set to bytes, so an unprivileged process cannot raise it back.
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace kestrova::testing
