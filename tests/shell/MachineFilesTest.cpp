/*
 * Checks copyMachineFile and moveMachineFile on a scratch machine folder, naming files by Windows
 * paths whose letter case differs from the files on disk. A copy must carry the whole content,
 * keep the target's permission bits and leave no extra file beside it. It must fail without
 * touching the target when the source is missing, and it must fail for a target on drive Q:. A
 * move must replace an existing target and must fail once its source is gone.
 */
#include "shell/MachineFiles.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kestrova;
using namespace kestrova::shell;
using kestrova::testing::TestMachine;

namespace {

class MachineFilesTest : public ::testing::Test {
  protected:
    TestMachine machine;
    // Maps Windows paths to host paths under the machine folder; it is declared after machine so
    // that the folder exists when it is built.
    platform::PathResolver paths{machine.folder()};
};

} // namespace

TEST_F(MachineFilesTest, ACopyIsWholeAndKeepsTheTargetsPermissions)
{
    // Larger than one chunk of the copy, and not a multiple of it.
    std::string content;
    // Appends numbered lines until the text reaches at least 200,000 bytes.
    for (int i = 0; content.size() < 200'000; ++i)
        content += "row " + std::to_string(i) + "\n";
    machine.file(R"(C:\Program Files\NT Kestrova\Regsvr32.exe)", content)
        .file(R"(C:\windows\system32\target.exe)", "old");
    const auto target = machine.hostPath(R"(C:\windows\system32\target.exe)");
    // The target's mode is set before the copy so that the test can see it survive the copy.
    ASSERT_EQ(::chmod(target.c_str(), 0750), 0);

    // The source and target are spelled in a different case from the files on disk; both resolve
    // to the existing files, so Target.exe means target.exe.
    ASSERT_TRUE(
        copyMachineFile(paths, R"(C:\PROGRAM FILES\nt kestrova\regsvr32.exe)", R"(C:\windows\system32\Target.exe)")
            .ok());
    EXPECT_EQ(kestrova::testing::fileText(target), content);
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0750u);
    // Only target.exe may remain in system32 after the copy.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1)
        << "no temporary file is left behind";

    // A failed copy leaves the target's earlier content in place.
    const auto missing = copyMachineFile(paths, R"(C:\windows\missing.exe)", R"(C:\windows\system32\target.exe)");
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(kestrova::testing::fileText(target), content);
    EXPECT_FALSE(copyMachineFile(paths, R"(C:\windows\system32\target.exe)", R"(Q:\target.exe)").ok());
}

TEST_F(MachineFilesTest, AMoveReplacesTheTarget)
{
    machine.file(R"(C:\Program Files\NT Kestrova\badfile.sfc)", "mine")
        .file(R"(C:\Program Files\NT Kestrova\BADFILE.OLD)", "older");
    // BADFILE.OLD already exists, and Badfile.old resolves to it, so the move overwrites that file
    // instead of adding a second one.
    ASSERT_TRUE(moveMachineFile(paths, R"(C:\Program Files\NT Kestrova\badfile.sfc)",
                                R"(C:\Program Files\NT Kestrova\Badfile.old)")
                    .ok());
    EXPECT_FALSE(std::filesystem::exists(machine.hostPath(R"(C:\Program Files\NT Kestrova\badfile.sfc)")));
    EXPECT_EQ(kestrova::testing::fileText(machine.hostPath(R"(C:\Program Files\NT Kestrova\BADFILE.OLD)")), "mine");
    // The same move fails a second time because its source has been moved away.
    EXPECT_FALSE(moveMachineFile(paths, R"(C:\Program Files\NT Kestrova\badfile.sfc)",
                                 R"(C:\Program Files\NT Kestrova\Badfile.old)")
                     .ok());
}
