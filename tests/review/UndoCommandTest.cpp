/*
 * Runs the command-line undo against the ReviewWorld machine and checks its exit status, its two
 * output streams and the hive files written to disk. run() clears both streams before each call,
 * so each assertion sees only that call's output. savedSubtree() reads the registry back from the
 * machine's files, so a change counts only once it has been saved. The exit status is 0 on
 * success, 1 on a missing or malformed file, and 2 on wrong usage.
 */
#include "review/UndoCommand.h"

#include "ReviewWorld.h"
#include "platform/regedit/RegKeyExport.h"
#include "system/UndoFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

constexpr std::string_view ClassKey = R"(HKEY_CLASSES_ROOT\CLSID\{00000000-0000-0000-0000-00000000dead})";

class UndoCommandTest : public ::testing::Test {
  protected:
    int run(const std::vector<std::string>& arguments)
    {
        out.str({});
        err.str({});
        return review::runUndoCommand(world.services(), world.opened(), arguments, out, err);
    }

    // The key's subtree in the registry as the hive files on disk hold it now.
    std::string savedSubtree(std::string_view path)
    {
        const auto saved = world.machine.loadRegistry();
        const auto text = platform::exportKeyText(*saved, path, platform::RegFileFormat::Version5);
        // "(missing)" stands for a key the saved hive does not hold, so tests can compare against
        // an expected absence.
        return text ? text.value() : "(missing)";
    }

    ReviewWorld world;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(UndoCommandTest, RestoresAndSavesASubtreeThatACleaningRunRemoved)
{
    world.machine.systemReg(R"(
[Software\\Classes\\CLSID\\{00000000-0000-0000-0000-00000000dead}] 1797108728
@="Dead class"
[Software\\Classes\\CLSID\\{00000000-0000-0000-0000-00000000dead}\\InprocServer32] 1797108728
@="C:\\windows\\system32\\gone.dll"
"ThreadingModel"="Both"
)");
    world.open();
    const std::string before = savedSubtree(ClassKey);
    bool undoFileStarted = false;
    // The real flow: the undo file records the subtree before it is deleted, and then the registry
    // is saved, so the key is gone from disk before the command runs.
    system::UndoFile undo(world.services(), world.opened(), world.ui, undoFileStarted);
    ASSERT_TRUE(undo.ExportKey(ClassKey).ok());
    world.services().registry.DeleteRegKey(R"(CLSID\{00000000-0000-0000-0000-00000000dead})", system::ClassesRoot);
    ASSERT_TRUE(undo.flush().ok());
    ASSERT_TRUE(world.opened().registry().save().ok());
    ASSERT_EQ(savedSubtree(ClassKey), "(missing)");

    // With no argument the default undo file is restored. The counts follow from the subtree: two
    // keys, and three values (two defaults plus ThreadingModel).
    EXPECT_EQ(run({}), 0) << err.str();
    EXPECT_EQ(out.str(),
              "Restored from C:\\windows\\system32\\KvUndo.reg: 2 keys created, 0 keys changed, 3 values set.\n");
    EXPECT_EQ(savedSubtree(ClassKey), before);
}

TEST_F(UndoCommandTest, RefusesAMalformedFileNamingItsLineAndChangesNothing)
{
    world.open();
    const auto file = world.machine.hostPath(R"(C:\saved.reg)");
    world.machine.file(R"(C:\saved.reg)", std::string(SmallUndoFile) + "[HKEY_LOCAL_MACHINE\\Software\\Second]\r\n"
                                                                       "\"Bad\"=dword:xyz\r\n");
    EXPECT_EQ(run({file.string()}), 1);
    const std::string error = err.str();
    EXPECT_TRUE(error.starts_with("kestrova: " + file.string() + ":8: ")) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << "one line";
    EXPECT_TRUE(out.str().empty());
    // The valid first key is not applied either: a malformed file changes nothing.
    EXPECT_EQ(savedSubtree(R"(HKEY_LOCAL_MACHINE\Software\Restored)"), "(missing)");
}

TEST_F(UndoCommandTest, ImportsAFileNamedOnTheCommandLine)
{
    world.open();
    world.machine.file(R"(C:\saved.reg)", SmallUndoFile);
    EXPECT_EQ(run({world.machine.hostPath(R"(C:\saved.reg)").string()}), 0) << err.str();
    EXPECT_NE(savedSubtree(R"(HKEY_LOCAL_MACHINE\Software\Restored)"), "(missing)");
}

TEST_F(UndoCommandTest, WithoutAnUndoFileItSaysSo)
{
    world.open();
    EXPECT_EQ(run({}), 1);
    EXPECT_EQ(err.str(), "kestrova: There is no undo file.\n");
}

TEST_F(UndoCommandTest, WrongUsageIsExitStatusTwo)
{
    world.open();
    // Two files, or an unknown option, give exit 2 with nothing on the output stream; --help
    // prints the help text and exits 0.
    EXPECT_EQ(run({"a.reg", "b.reg"}), 2);
    EXPECT_EQ(run({"--force"}), 2);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_EQ(out.str(), review::UndoCommandHelp);
}

} // namespace
