/*
 * Tests saving a loaded registry: only changed hives are rewritten, untouched files keep their
 * bytes and inode, and permissions are kept with no temporary file left. A save is refused when
 * another program rewrote a changed hive or a wineserver lock is held, and a failed save keeps
 * every file and the pending changes. Before each test the fixture writes all three hives, with
 * the user hive verbatim, so byte comparisons are exact. Each test loads through the fixture,
 * edits with setString, calls save, and then reloads or reads the files to check.
 */
#include "RegistryFixture.h"
#include "VerbatimHives.h"

#include "platform/registry/WineserverLock.h"
#include "support/ChildProcess.h"
#include "support/FakeWineserver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kestrova::platform;
using namespace kestrova::platform::testing;
using kestrova::testing::FakeWineserver;
using kestrova::testing::kUnprivilegedId;
using kestrova::testing::limitFileSizes;
using kestrova::testing::passesInChildProcess;

namespace {

// Two keys, so that changing the second one can be checked against the first key's text staying
// unchanged at the front of the rewritten file.
constexpr std::string_view kSystemBody = "\n[Software\\\\Kv] 1797108728\n#time=1dd8a7aa6d97954\n\"A\"=\"1\"\n"
                                         "\n[Software\\\\Zz] 1797108728\n#time=1dd8a7aa6d97954\n\"Z\"=\"26\"\n";

// A failed stat records a non-fatal expectation and returns the zero-filled struct, so later inode
// comparisons fail visibly instead of reading garbage.
struct stat statusOf(const std::filesystem::path& file)
{
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status;
}

class RegistrySave : public RegistryFixture {
  protected:
    void SetUp() override
    {
        writeSystem(kSystemBody);
        writeFile(files().user(), kVerbatimUserHive);
        writeUserDefault("\n[Control Panel] 1797108728\n#time=1dd8a7aa6d97954\n");
    }

    // On failure, an ASSERT here returns from this helper only; the test goes on with a fatal
    // failure recorded.
    static void setString(Registry& registry, RegHandle root, std::string_view path, std::string_view name,
                          std::u16string_view text)
    {
        RegHandle handle = 0;
        ASSERT_EQ(registry.createKey(root, path, handle), ERROR_SUCCESS);
        ASSERT_EQ(registry.setValue(handle, name, REG_SZ, storedString(text)), ERROR_SUCCESS);
        registry.closeKey(handle);
    }

    // Builds "server-<device>-<inode>" in hex from the prefix folder's stat, the folder name
    // wineserverLockFiles is expected to use. For example, device 0x803 and inode 0x1a2b give
    // "server-803-1a2b". Two 64-bit hex numbers fit easily in 64 characters.
    std::string serverFolderName() const
    {
        const struct stat prefix = statusOf(files().prefix);
        char name[64];
        std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(prefix.st_dev),
                      static_cast<unsigned long long>(prefix.st_ino));
        return name;
    }
};

} // namespace

// enumKey only reads. An unchanged inode and modification time show the file was neither replaced
// nor rewritten in place.
TEST_F(RegistrySave, NothingIsWrittenWithoutChanges)
{
    const struct stat before = statusOf(files().user());
    auto registry = load();
    std::string name;
    EXPECT_EQ(registry->enumKey(HKEY_CURRENT_USER, 0, name), ERROR_SUCCESS);
    EXPECT_FALSE(registry->hasChanges());
    ASSERT_TRUE(registry->save());
    const struct stat after = statusOf(files().user());
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(readFile(files().user()), kVerbatimUserHive);
}

TEST_F(RegistrySave, OnlyChangedHivesAreWrittenAndWhatDidNotChangeStaysByteForByte)
{
    const struct stat userBefore = statusOf(files().user());
    const struct stat userDefaultBefore = statusOf(files().userDefault());
    auto registry = load();
    setString(*registry, HKEY_LOCAL_MACHINE, "Software\\Zz", "Z", u"changed");
    // The streamed message runs save a second time only when the assertion fails, to describe the
    // error.
    ASSERT_TRUE(registry->save()) << registry->save().error().describe();
    EXPECT_FALSE(registry->hasChanges());

    // Hives with no changes keep their inode, so they were not replaced.
    EXPECT_EQ(statusOf(files().user()).st_ino, userBefore.st_ino);
    EXPECT_EQ(statusOf(files().userDefault()).st_ino, userDefaultBefore.st_ino);
    const std::string system = readFile(files().system());
    // Expected prefix: the header, the untouched Kv key, and the Zz key line up to its timestamp,
    // which a change may alter.
    const std::string unchanged =
        hiveText("REGISTRY\\\\Machine", "\n[Software\\\\Kv] 1797108728\n"
                                        "#time=1dd8a7aa6d97954\n\"A\"=\"1\"\n\n[Software\\\\Zz] ");
    EXPECT_TRUE(system.starts_with(unchanged)) << system;
    EXPECT_TRUE(system.ends_with("\n\"Z\"=\"changed\"\n")) << system;

    auto reloaded = load();
    EXPECT_EQ(stringValue(*reloaded, HKEY_LOCAL_MACHINE, "Software\\Zz", "Z"), "changed");
    EXPECT_EQ(stringValue(*reloaded, HKEY_LOCAL_MACHINE, "Software\\Kv", "A"), "1");
}

// 0640 is set on the system hive before loading, so a rewrite must carry the mode over.
TEST_F(RegistrySave, SavingKeepsPermissionsAndLeavesNoTemporaryFile)
{
    ASSERT_EQ(::chmod(files().system().c_str(), 0640), 0);
    auto registry = load();
    setString(*registry, HKEY_LOCAL_MACHINE, "Software\\Kv", "B", u"2");
    ASSERT_TRUE(registry->save());
    EXPECT_EQ(statusOf(files().system()).st_mode & 07777, 0640u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(files().prefix))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The listing must hold exactly the three hives; any temporary name left behind breaks the
    // comparison.
    EXPECT_EQ(names, (std::vector<std::string>{"system.reg", "user.reg", "userdef.reg"}));
}

TEST_F(RegistrySave, MissingHivesAreCreatedWhenFirstSaved)
{
    std::filesystem::remove(files().user());
    std::filesystem::remove(files().userDefault());
    auto registry = load();
    setString(*registry, HKEY_CURRENT_USER, "Software\\Wine", "Version", u"win10");
    ASSERT_TRUE(registry->save());
    // Only the changed user hive is created; the missing userdef.reg stays absent.
    EXPECT_FALSE(std::filesystem::exists(files().userDefault()));
    const std::string user = readFile(files().user());
    EXPECT_TRUE(user.starts_with("WINE REGISTRY Version 2\n;; All keys relative to "
                                 "REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n\n[Software\\\\Wine] "))
        << user;
    EXPECT_TRUE(user.ends_with("\n\"Version\"=\"win10\"\n")) << user;
    auto reloaded = load();
    // The HKEY_CURRENT_USER change reads back under HKEY_USERS at the user's SID path.
    EXPECT_EQ(stringValue(*reloaded, HKEY_USERS, "S-1-5-21-0-0-0-1000\\Software\\Wine", "Version"), "win10");
}

TEST_F(RegistrySave, WhatWasSavedIsTheNewBaseline)
{
    auto registry = load();
    setString(*registry, HKEY_LOCAL_MACHINE, "Software\\Kv", "B", u"2");
    ASSERT_TRUE(registry->save());
    setString(*registry, HKEY_LOCAL_MACHINE, "Software\\Kv", "C", u"3");
    // After the first save, the written file is the baseline; otherwise the registry's own write
    // would look like another program's.
    EXPECT_TRUE(registry->checkWritable());
    ASSERT_TRUE(registry->save());
    auto reloaded = load();
    EXPECT_EQ(stringValue(*reloaded, HKEY_LOCAL_MACHINE, "Software\\Kv", "C"), "3");
}

TEST_F(RegistrySave, RefusesWhenAChangedHiveWasRewrittenByAnotherProgram)
{
    auto registry = load();
    setString(*registry, HKEY_LOCAL_MACHINE, "Software\\Kv", "B", u"2");
    // Another program rewrites user.reg (not changed here) and system.reg (changed here).
    writeFile(files().user(), kVerbatimUserHive);
    // user.reg was rewritten with identical bytes and holds no changes here, so the registry still
    // counts as writable.
    EXPECT_TRUE(registry->checkWritable());
    const std::string theirs = hiveText("REGISTRY\\\\Machine", "\n[Software\\\\Theirs] 1797108728\n#time=1\n");
    writeFile(files().system(), theirs);

    const Status status = registry->save();
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().file, files().system().string());
    EXPECT_NE(status.error().message.find("another program"), std::string::npos);
    // The other program's text is left in place, and the changes stay pending.
    EXPECT_EQ(readFile(files().system()), theirs);
    EXPECT_TRUE(registry->hasChanges());
}

// The disk fills up, or the folder is made read-only, after the registry was loaded: the save
// fails with the file's name and the reason, every file stays as it was, no temporary file is
// left, and the changes are kept for a save that can succeed.
TEST_F(RegistrySave, ASaveThatCannotBeWrittenLeavesEveryFileAsItWas)
{
    // Run as another user when the tests run as root, for whom permissions do not bind.
    if (::geteuid() == 0) {
        for (const auto& file : {files().prefix, files().system(), files().user(), files().userDefault()})
            ASSERT_EQ(::chown(file.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    }
    const std::string systemBefore = readFile(files().system());
    // Checks shared by both failures: the system hive is named, the reason appears, the changes
    // are kept, the file's bytes are unchanged, and the folder still has exactly three entries, so
    // no temporary file remains.
    const auto expectFailedSave = [&](Registry& registry, std::string_view reason) {
        const Status saved = registry.save();
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().file, files().system().string());
        EXPECT_NE(saved.error().message.find(reason), std::string::npos) << saved.error().message;
        EXPECT_TRUE(registry.hasChanges());
        EXPECT_EQ(readFile(files().system()), systemBefore);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files().prefix), {}), 3);
    };
    // 200,000 characters make the hive text far larger than the 64 KiB limit set below, so writing
    // it fails partway.
    const std::string large(200'000, 'x');

    // Each case runs through passesInChildProcess, so the lowered file size limit and the changed
    // folder mode stay out of this process.
    EXPECT_TRUE(passesInChildProcess([&] {
        auto registry = load();
        setString(*registry, HKEY_LOCAL_MACHINE, "Software\\Kv", "Large", std::u16string(large.begin(), large.end()));
        limitFileSizes(64 * 1024);
        expectFailedSave(*registry, "cannot write");
    }));
    EXPECT_TRUE(passesInChildProcess([&] {
        auto registry = load();
        setString(*registry, HKEY_LOCAL_MACHINE, "Software\\Kv", "B", u"2");
        // A read-only folder lets nothing new be created beside the hive. Restoring 0755 then lets
        // the kept changes save.
        ASSERT_EQ(::chmod(files().prefix.c_str(), 0555), 0);
        expectFailedSave(*registry, "Permission denied");
        ASSERT_EQ(::chmod(files().prefix.c_str(), 0755), 0);
        ASSERT_TRUE(registry->save());
        EXPECT_EQ(stringValue(*load(), HKEY_LOCAL_MACHINE, "Software\\Kv", "B"), "2");
    }));
}

// What must reach the disk before the changes it records is put there by the hook before a save
// writes any hive, whoever saves; when the hook fails, nothing is written. Without changes it
// is not called, nor once its scope has ended.
TEST_F(RegistrySave, TheHookBeforeASaveRunsFirstAndAFailureWritesNothing)
{
    auto registry = load();
    const std::string before = readFile(files().system());
    std::vector<std::string> seen; // the system hive as the hook found it, once per call
    Status hookSays;
    {
        // hookSays is captured by reference, so assigning it later changes what the hook returns.
        // The hook is registered only for this block's scope.
        const ScopedBeforeSave hook(*registry, [&] {
            seen.push_back(readFile(files().system()));
            return hookSays;
        });
        // Without changes the hook is not called.
        ASSERT_TRUE(registry->save());
        EXPECT_TRUE(seen.empty()) << "called without changes";

        setString(*registry, HKEY_LOCAL_MACHINE, "Software\\Kv", "B", u"2");
        // A failing hook makes save return the hook's own error, with the system hive untouched.
        hookSays = Error{"the undo file could not be written to the disk", "KvUndo.reg", 0};
        const Status refused = registry->save();
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, "the undo file could not be written to the disk");
        EXPECT_EQ(readFile(files().system()), before);
        EXPECT_TRUE(registry->hasChanges());

        hookSays = {};
        ASSERT_TRUE(registry->save());
        ASSERT_EQ(seen.size(), 2u);
        // The first call was the refused save and the second the successful one. Finding the old
        // bytes at the second call shows the hook ran before the hive was written.
        EXPECT_EQ(seen[1], before) << "the hook ran after the hive was written";
        EXPECT_NE(readFile(files().system()), before);
    }
    setString(*registry, HKEY_LOCAL_MACHINE, "Software\\Kv", "B", u"3");
    ASSERT_TRUE(registry->save());
    EXPECT_EQ(seen.size(), 2u) << "called after its scope ended";
}

TEST_F(RegistrySave, RefusesWhileAWineserverRunsOnTheMachineFolder)
{
    auto registry = load();
    setString(*registry, HKEY_LOCAL_MACHINE, "Software\\Kv", "B", u"2");
    const std::string before = readFile(files().system());
    // The lock path uses the prefix owner's uid: /tmp/.wine-<uid>/server-<device>-<inode>/lock.
    const std::string uid = std::to_string(statusOf(files().prefix).st_uid);
    {
        FakeWineserver server(std::filesystem::path("/tmp") / (".wine-" + uid) / serverFolderName() / "lock");
        const Status status = registry->save();
        ASSERT_FALSE(status);
        EXPECT_NE(status.error().message.find("Wine is running"), std::string::npos);
        EXPECT_NE(status.error().message.find(std::to_string(server.pid())), std::string::npos);
        // A wineserver refusal names the prefix folder, not a hive, and includes the server's pid.
        EXPECT_EQ(status.error().file, files().prefix.string());
        EXPECT_EQ(readFile(files().system()), before);
        // A lock file that nobody holds is what a wineserver leaves behind when it ends.
        server.stop();
        EXPECT_TRUE(registry->checkWritable());
    }
    // Debian's build, when the user has no runtime folder, records a private folder instead.
    TempFolder privateFolder;
    // Only the folder's name is recorded; the lookup joins it under /tmp, as the next test shows.
    writeFile(files().prefix / "wineserver", privateFolder.path().filename().string());
    {
        FakeWineserver server(privateFolder.path() / serverFolderName() / "lock");
        EXPECT_FALSE(registry->checkWritable());
    }
    // Once that server ends, the pending change saves.
    EXPECT_TRUE(registry->save());
}

TEST_F(RegistrySave, LockFilesAreLookedForWhereEachBuildKeepsThem)
{
    const std::string uid = std::to_string(statusOf(files().prefix).st_uid);
    const std::string server = serverFolderName();
    const auto withoutRecord = wineserverLockFiles(files().prefix);
    // Without a record there are two places, in this order: /tmp/.wine-<uid> and
    // /run/user/<uid>/wine.
    EXPECT_EQ(withoutRecord, (std::vector<std::filesystem::path>{"/tmp/.wine-" + uid + "/" + server + "/lock",
                                                                 "/run/user/" + uid + "/wine/" + server + "/lock"}));
    // A recorded name adds /tmp/<name>/server-…/lock to the list.
    writeFile(files().prefix / "wineserver", "wine-Ab12Cd");
    const auto withRecord = wineserverLockFiles(files().prefix);
    EXPECT_NE(std::find(withRecord.begin(), withRecord.end(), "/tmp/wine-Ab12Cd/" + server + "/lock"),
              withRecord.end());
    // A recorded name that would lead out of the temporary folder is not followed.
    for (const std::string_view unsafe : {"../etc", "..", "a/b", ""}) {
        writeFile(files().prefix / "wineserver", unsafe);
        EXPECT_EQ(wineserverLockFiles(files().prefix), withoutRecord) << unsafe;
    }
}
