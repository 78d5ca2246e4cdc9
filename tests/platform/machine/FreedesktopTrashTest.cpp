/*
 * Checks that FreedesktopTrash moves a file into files/ under its root and writes a matching
 * info/<name>.trashinfo record holding the escaped original path and the deletion time. Clashing
 * names get numbered suffixes, and trashInfoPath escapes reserved bytes as %XX. A failed move
 * leaves the file and the info folder as they were. localNoon fixes the time, so a record can be
 * compared byte for byte.
 */
#include "platform/machine/FreedesktopTrash.h"

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>


using namespace kestrova::platform;
using kestrova::testing::TempFolder;
using kestrova::testing::localNoon;
using kestrova::testing::readFile;
using kestrova::testing::giveToUnprivilegedUser;
using kestrova::testing::passesInChildProcess;

TEST(FreedesktopTrash, MovesAFileWithTheRecordThatPutsItBack)
{
    const TempFolder folder;
    const auto file = folder.file("apps/wine/Programs/Gone Tool/Gone Tool.desktop", "[Desktop Entry]\n");
    const FreedesktopTrash trash(folder / "data");
    // The returned name is the file's own, with no suffix, because the trash is empty; it names
    // both the moved file and its record.
    const auto name = trash.moveToTrash(file, localNoon(2026, 12, 13));
    ASSERT_TRUE(name.ok()) << name.error().describe();
    EXPECT_EQ(*name, "Gone Tool.desktop");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(readFile(trash.root() / "files" / *name), "[Desktop Entry]\n");
    EXPECT_EQ(readFile(trash.root() / "info" / (*name + ".trashinfo")),
              "[Trash Info]\nPath=" + trashInfoPath(file) + "\nDeletionDate=2026-12-13T12:00:00\n");
    EXPECT_NE(trashInfoPath(file).find("/Gone%20Tool/Gone%20Tool.desktop"), std::string::npos);
}

TEST(FreedesktopTrash, FilesOfOneNameEachGetTheirOwnRecord)
{
    const TempFolder folder;
    const FreedesktopTrash trash(folder / "data");
    // Three files named x.png: the first keeps the name and the next get .2 and .3, and each file
    // holds its source path to show which landed where.
    for (const char* from : {"a/x.png", "b/x.png", "c/x.png"}) {
        const auto name = trash.moveToTrash(folder.file(from, from), localNoon(2026, 1, 2));
        ASSERT_TRUE(name.ok()) << name.error().describe();
    }
    EXPECT_EQ(readFile(trash.root() / "files/x.png"), "a/x.png");
    EXPECT_EQ(readFile(trash.root() / "files/x.png.2"), "b/x.png");
    EXPECT_EQ(readFile(trash.root() / "files/x.png.3"), "c/x.png");
    EXPECT_NE(readFile(trash.root() / "info/x.png.3.trashinfo").find("/c/x.png\n"), std::string::npos);
}

TEST(FreedesktopTrash, PathsAreWrittenWithEveryReservedByteEscaped)
{
    // A space becomes %20, % itself becomes %25, each byte of a multibyte letter gets its own %XX,
    // and ? and # are escaped too; letters, digits and - _ . ~ pass unchanged.
    EXPECT_EQ(trashInfoPath("/h/a b/%/ü/x?#.txt"), "/h/a%20b/%25/%C3%BC/x%3F%23.txt");
    EXPECT_EQ(trashInfoPath("/h/A-z_0.9~"), "/h/A-z_0.9~");
}

// A file that cannot be moved stays where it is, and no record claims it. Permission bits bind
// only in a child that is not the superuser.
TEST(FreedesktopTrash, AFailedMoveLeavesNoRecord)
{
    const TempFolder folder;
    const FreedesktopTrash trash(folder / "data");
    EXPECT_FALSE(trash.moveToTrash(folder / "missing.desktop", localNoon(2026, 1, 2)).ok());

    const auto file = folder.file("locked/x.desktop");
    // Made beforehand so is_empty can be asked afterwards without the folder missing.
    std::filesystem::create_directories(trash.root() / "info");
    giveToUnprivilegedUser(folder.path());
    EXPECT_TRUE(passesInChildProcess([&] {
        std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        const auto moved = trash.moveToTrash(file, localNoon(2026, 1, 2));
        ASSERT_FALSE(moved.ok());
        EXPECT_NE(moved.error().message.find("cannot be moved to the trash"), std::string::npos) << moved.error().message;
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_TRUE(std::filesystem::is_empty(trash.root() / "info"));
        std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_all);
    }));
}
