/*
 * Checks that MachineLock::acquire is exclusive per machine folder. A second acquire fails while
 * the first result lives, with an error naming the folder, and succeeds once the holder is
 * destroyed or its process is killed. Taking the lock must leave the folder's contents unchanged.
 */
#include "platform/machine/MachineLock.h"

#include "support/FolderContents.h"
#include "support/TempFolder.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kestrova::platform;
using namespace kestrova::testing;

TEST(MachineLock, ASecondWriterIsRefusedUntilTheFirstLetsGo)
{
    TempFolder machine;
    const auto before = folderContents(machine.path());
    {
        auto first = MachineLock::acquire(machine.path());
        ASSERT_TRUE(first) << first.error().describe();
        const auto second = MachineLock::acquire(machine.path());
        ASSERT_FALSE(second);
        EXPECT_NE(second.error().message.find("another run of the program"), std::string::npos);
        EXPECT_EQ(second.error().file, machine.path().string());
    }
    EXPECT_TRUE(MachineLock::acquire(machine.path()));
    EXPECT_EQ(folderContents(machine.path()), before) << "taking the lock wrote into the machine folder";
}

TEST(MachineLock, AHolderThatIsKilledLetsGo)
{
    TempFolder machine;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);
    // Output is flushed so the fork does not print it twice; the child reports through the pipe
    // whether it got the lock, then waits until SIGKILL ends it without any cleanup.
    const pid_t holder = ::fork();
    if (holder == 0) {
        const auto lock = MachineLock::acquire(machine.path());
        const char byte = lock ? 1 : 0;
        [[maybe_unused]] const auto written = ::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1) << "the child did not get the lock";
    EXPECT_FALSE(MachineLock::acquire(machine.path()));
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_TRUE(MachineLock::acquire(machine.path()));
    ::close(ready[0]);
    ::close(ready[1]);
}
