/*
 * Checks workAsOwnerOf: it accepts a folder the caller owns, even one not made yet, and refuses
 * another user's folder with a one-line error. Under root it switches to the folder's owner, so
 * what is written there afterwards is theirs. Root-only cases run in forked children, so the
 * switch of user never reaches the test process.
 */
#include "platform/machine/MachineOwner.h"

#include "platform/machine/AtomicFile.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kestrova::platform;
using namespace kestrova::testing;
namespace fs = std::filesystem;

namespace {

// Runs `body` in a child process as the user running the tests (root in CI): whether no
// expectation failed there.
bool passesInChildAsIs(const std::function<void()>& body)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        // The exit code carries whether any expectation failed in the child; _exit skips the
        // child's stdio cleanup, hence the flush.
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(MachineOwner, TheOwnerWorksOnItsOwnFolder)
{
    TempFolder machine;
    EXPECT_TRUE(workAsOwnerOf(machine.path()).ok());
    EXPECT_TRUE(workAsOwnerOf(machine.path() / "not made yet").ok());
}

TEST(MachineOwner, AnotherUserIsRefusedWithOneLine)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the folder to another user";
    TempFolder machine; // root's
    // With every permission open, the refusal can come only from who owns the folder.
    fs::permissions(machine.path(), fs::perms::all);
    EXPECT_TRUE(passesInChildProcess([&] {
        const Status refused = workAsOwnerOf(machine.path());
        ASSERT_FALSE(refused.ok());
        EXPECT_NE(refused.error().message.find("belongs to another user"), std::string::npos);
        EXPECT_EQ(refused.error().describe().find('\n'), std::string::npos);
    }));
}

// Root on a user's folder: whatever it creates or saves there afterwards is the user's.
TEST(MachineOwner, RootWorksAsTheOwnerAndWhatItMakesIsTheOwners)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    TempFolder machine;
    machine.file("system.reg", "WINE REGISTRY Version 2\n");
    giveToUnprivilegedUser(machine.path());
    EXPECT_TRUE(passesInChildAsIs([&] {
        ASSERT_TRUE(workAsOwnerOf(machine.path()).ok());
        EXPECT_EQ(::geteuid(), kUnprivilegedId);
        ASSERT_TRUE(writeFileAtomically(machine.path() / "KvUndo.reg", "undo").ok());
        ASSERT_TRUE(writeFileAtomically(machine.path() / "system.reg", "saved").ok());
        fs::create_directory(machine.path() / "Keys");
    }));
    // Checked from the parent: the replaced file, the new one and the new folder all belong to the
    // unprivileged id as user and group.
    for (const char* name : {"KvUndo.reg", "system.reg", "Keys"}) {
        struct stat status {};
        ASSERT_EQ(::stat((machine.path() / name).c_str(), &status), 0) << name;
        EXPECT_EQ(status.st_uid, kUnprivilegedId) << name;
        EXPECT_EQ(status.st_gid, kUnprivilegedId) << name;
    }
}
