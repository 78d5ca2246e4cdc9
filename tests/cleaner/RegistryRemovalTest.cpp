/*
 * Tests that removing a registry key first writes the key and its whole subtree to the undo file,
 * and that a preview deletes only in memory and writes no undo. Tests that an undo file that
 * cannot be written stops the removal, and that the subkey walk copes with keys vanishing or
 * staying under it. Each test loads the same three-class hive into a CleanerWorld, opens it, then
 * acts through its context.
 */
#include "cleaner/RegistryRemoval.h"
#include "cleaner/SubkeyWalk.h"

#include "CleanerWorld.h"

#include <gtest/gtest.h>

using namespace kestrova;
using cleaner::SubkeyOutcome;
using system::RegRoot;
using kestrova::testing::CleanerWorld;

namespace {

// Class {B} has a binary value and a subkey, so the undo record must carry both; {A} and {C} are
// its neighbours in the walk tests.
constexpr std::string_view ThreeClasses = R"([Software\\Classes\\CLSID\\{A}] 1
@="first"
[Software\\Classes\\CLSID\\{B}] 1
@="second"
"Extra"=hex:01,02
[Software\\Classes\\CLSID\\{B}\\InprocServer32] 1
@="C:\\gone\\b.dll"
[Software\\Classes\\CLSID\\{C}] 1
@="third"
)";

TEST(RegistryRemoval, RecordsTheKeyWithItsSubtreeBeforeRemovingIt)
{
    CleanerWorld world;
    world.machine.systemReg(ThreeClasses);
    world.open();
    ASSERT_TRUE(world.context().removal.removeKey(RegRoot::ClassesRoot, "CLSID\\{B}"));
    EXPECT_FALSE(world.hasKey(RegRoot::ClassesRoot, "CLSID\\{B}"));
    EXPECT_TRUE(world.undoFileStarted);
    const std::string undo = world.undoText();
    // The hive stores the key below Software\Classes, but the undo text names it by its
    // HKEY_CLASSES_ROOT path.
    EXPECT_NE(undo.find("[HKEY_CLASSES_ROOT\\CLSID\\{B}]"), std::string::npos) << undo;
    EXPECT_NE(undo.find("[HKEY_CLASSES_ROOT\\CLSID\\{B}\\InprocServer32]"), std::string::npos) << undo;
    EXPECT_NE(undo.find("\"Extra\"=hex:01,02"), std::string::npos) << undo;
    // Only the key asked for is listed as removed, not its InprocServer32 subkey.
    EXPECT_EQ(world.view.removed, std::vector<std::string>{"HKEY_CLASSES_ROOT\\CLSID\\{B}"});
}

TEST(RegistryRemoval, APreviewRemovesInMemoryOnlyAndRecordsNothing)
{
    CleanerWorld world;
    world.machine.systemReg(ThreeClasses);
    world.open({.dryRun = true});
    ASSERT_TRUE(world.context().removal.removeValue(RegRoot::ClassesRoot, "CLSID\\{B}", "Extra"));
    EXPECT_FALSE(world.hasValue(RegRoot::ClassesRoot, "CLSID\\{B}", "Extra"));
    EXPECT_EQ(world.undoText(), "");
    EXPECT_FALSE(world.undoFileStarted);
    // A value removal is listed as the key path, then " value ", then the value name.
    EXPECT_EQ(world.view.removed, std::vector<std::string>{"HKEY_CLASSES_ROOT\\CLSID\\{B} value Extra"});
}

TEST(RegistryRemoval, AnUndoFileThatCannotBeWrittenStopsTheRemoval)
{
    CleanerWorld world;
    world.machine.systemReg(ThreeClasses);
    // A folder where the undo file should be: nothing can be written there.
    world.machine.folder(std::string(kestrova::testing::UndoFilePath));
    world.open();
    EXPECT_THROW(world.context().removal.removeKey(RegRoot::ClassesRoot, "CLSID\\{B}"), cleaner::UndoFileFailed);
    // The subkey is still there, so the failed undo write left the key whole.
    EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, "CLSID\\{B}\\InprocServer32"));
    ASSERT_EQ(world.ui.shown.size(), 1u);
    EXPECT_NE(world.ui.shown[0].text.find("Nothing more will be removed"), std::string::npos);
}

TEST(SubkeyWalk, ExaminesTheKeyThatMovesIntoARemovedOnesPlace)
{
    CleanerWorld world;
    world.machine.systemReg(ThreeClasses);
    world.open();
    std::vector<std::string> examined;
    cleaner::walkSubkeys(world.context(), RegRoot::ClassesRoot, "CLSID", [&](const std::string& name) {
        examined.push_back(name);
        if (name == "{A}" || name == "{B}")
            return world.context().removal.removeKey(RegRoot::ClassesRoot, "CLSID\\" + name) ? SubkeyOutcome::Removed
                                                                                               : SubkeyOutcome::Kept;
        return SubkeyOutcome::Kept;
    });
    // Removing {A} moves {B} into its place in the enumeration; the walk must still examine {B}
    // and then {C}.
    EXPECT_EQ(examined, (std::vector<std::string>{"{A}", "{B}", "{C}"}));
    // Three keys are examined, so at least three yields are expected.
    EXPECT_GE(world.ui.yields, 3);
}

TEST(SubkeyWalk, AKeyReportedRemovedButStillThereIsNotExaminedTwice)
{
    CleanerWorld world;
    world.machine.systemReg(ThreeClasses);
    world.open();
    std::vector<std::string> examined;
    cleaner::walkSubkeys(world.context(), RegRoot::ClassesRoot, "CLSID", [&](const std::string& name) {
        examined.push_back(name);
        // Every key is reported removed but none is deleted, so a walk that stayed in place after
        // each removal would meet {A} again.
        return SubkeyOutcome::Removed;
    });
    EXPECT_EQ(examined, (std::vector<std::string>{"{A}", "{B}", "{C}"}));
}

TEST(SubkeyWalk, AMissingKeyEndsTheWalkAtOnce)
{
    CleanerWorld world;
    world.open();
    bool examined = false;
    cleaner::walkSubkeys(world.context(), RegRoot::ClassesRoot, "NoSuchKey", [&](const std::string&) {
        examined = true;
        return SubkeyOutcome::Kept;
    });
    // A missing parent key ends the walk without calling the callback once and without throwing.
    EXPECT_FALSE(examined);
}

} // namespace
