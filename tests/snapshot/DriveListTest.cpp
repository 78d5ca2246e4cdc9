/*
 * Builds a test machine whose dosdevices folder mixes real drive folders with a dangling link, a
 * non-drive folder, a two-colon name and links that loop. It checks that machineDriveList keeps
 * only c:, d: and q:, sorted by letter, and that classifyDrives then marks only the first of them
 * as fixed.
 */
#include "snapshot/DriveList.h"

#include "platform/Machine.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::snapshot;

TEST(DriveList, HoldsEveryLetterThatLeadsToAFolderInLetterOrder)
{
    kestrova::testing::TestMachine machine;
    machine.drive('q').drive('d', "cdrom").danglingDrive('m');
    // A name with two colons is not a drive letter: the list still holds d: once, from its cdrom
    // entry.
    std::filesystem::create_symlink("/dev/null", machine.folder() / "dosdevices" / "d::");
    std::filesystem::create_directory(machine.folder() / "dosdevices" / "not a drive");
    // Letters that link to themselves or to each other lead to no folder.
    std::filesystem::create_symlink("k:", machine.folder() / "dosdevices" / "k:");
    std::filesystem::create_symlink("t:", machine.folder() / "dosdevices" / "s:");
    std::filesystem::create_symlink("s:", machine.folder() / "dosdevices" / "t:");
    // The registry types c: as hd and q: as network, and d: was made as a cdrom drive, so only c:
    // comes out fixed.
    machine.systemReg("[Software\\\\Wine\\\\Drives]\n\"c:\"=\"hd\"\n\"q:\"=\"network\"\n");
    auto opened = platform::Machine::open(machine.folder());
    ASSERT_TRUE(opened) << opened.error().describe();

    const std::vector<std::string> drives = machineDriveList((*opened)->paths());
    EXPECT_EQ(drives, (std::vector<std::string>{"c:", "d:", "q:"}));

    system::DriveInfo info((*opened)->paths(), (*opened)->registry());
    const std::vector<DriveEntry> entries = classifyDrives(drives, info);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].fixed);
    EXPECT_FALSE(entries[1].fixed);
    EXPECT_FALSE(entries[2].fixed);
}
