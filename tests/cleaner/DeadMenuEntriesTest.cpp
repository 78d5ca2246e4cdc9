/*
 * Tests findDeadMenuEntries and trashMenuEntry on desktop-menu files written under a temporary
 * home, with a TestMachine as the Wine prefix. The prefix holds one live program and the
 * registration of its file type. Helpers write entries shaped like Wine's: program entries that
 * start an escaped Windows path under WINEPREFIX, file-type entries that start /ProgIDOpen with a
 * ProgID, and nested menu files. Each test checks which entries are judged dead, the reason each
 * one gives, and which companion files go with it: menu, directory, icon and mime package files.
 * Files that a live entry still uses stay.
 */
#include "cleaner/DeadMenuEntries.h"
#include "platform/machine/FreedesktopTrash.h"

#include "support/TempFolder.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrova::cleaner;
using kestrova::testing::readFile;
using kestrova::testing::TempFolder;
using kestrova::testing::TestMachine;
namespace fs = std::filesystem;

namespace {

// A desktop file as Wine's menu builder writes it, starting a Windows path in a prefix.
std::string programEntry(const fs::path& prefix, const std::string& escapedPath, const std::string& icon)
{
    // escapedPath is inserted as given, so callers pass it escaped as the tests write it. In the
    // raw strings, four backslashes stand for one path separator and a doubled backslash before a
    // blank marks an escaped blank. For example, the Gone Tool path below reads back as C:\Program
    // Files\Gone Tool\gone.exe in the expected reason.
    return "[Desktop Entry]\nName=Tool\nExec=env WINEPREFIX=\"" + prefix.string() + "\" wine-stable " + escapedPath +
           " \nType=Application\nStartupNotify=true\nIcon=" + icon + "\n";
}

std::string fileTypeEntry(const fs::path& prefix, const std::string& progId, const std::string& extension)
{
    // The ProgID after /ProgIDOpen is what the judge looks up in the prefix's registry; the
    // extension names the mime type and, in the tests, the mime package file that goes along with
    // a dead entry.
    return "[Desktop Entry]\nType=Application\nName=Tool\nMimeType=application/x-wine-extension-" + extension +
           ";\nExec=env WINEPREFIX=\"" + prefix.string() + "\" wine start /ProgIDOpen " + progId +
           " %f\nNoDisplay=true\nStartupNotify=true\n";
}

std::string menuFile(const std::string& folderName, const std::string& desktopId)
{
    // Four nested menus, Applications, wine-wine, wine-Programs and then the given folder, with
    // one included desktop id; each of the last three names a .directory file.
    return "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>wine-wine</Name>\n"
           "    <Directory>wine-wine.directory</Directory>\n  <Menu>\n    <Name>wine-Programs</Name>\n"
           "    <Directory>wine-Programs.directory</Directory>\n  <Menu>\n    <Name>" + folderName + "</Name>\n"
           "    <Directory>" + folderName + ".directory</Directory>\n    <Include>\n      <Filename>" + desktopId +
           "</Filename>\n    </Include>\n  </Menu>\n  </Menu>\n  </Menu>\n</Menu>\n";
}

class DeadMenuEntriesTest : public ::testing::Test {
protected:
    DeadMenuEntriesTest()
    {
        // The live program exists as a file, and Live.Document's open command starts it, so both
        // the program entry and the file-type entry for it stay live.
        prefix.file(R"(C:\Program Files\Live Tool\live tool.exe)")
            .systemReg(R"([Software\\Classes\\Live.Document\\shell\\open\\command]
@="\"C:\\Program Files\\Live Tool\\live tool.exe\" \"%1\"")");
        // Only HOME has a value and every other variable reads as empty, so the data and config
        // folders come from the temporary home alone. The result is dereferenced as if present.
        folders = *DesktopFolders::fromEnvironment([&](const char* name) {
            return std::string(name) == "HOME" ? home.path().string() : std::string();
        });
    }

    fs::path data(const std::string& relative) const { return folders.dataHome / relative; }
    fs::path config(const std::string& relative) const { return folders.configHome / relative; }
    void write(const fs::path& file, const std::string& text) const
    {
        // Entries sit in nested folders, which have to exist before the file is written.
        fs::create_directories(file.parent_path());
        kestrova::testing::writeFile(file, text);
    }

    std::vector<DeadMenuEntry> findDead()
    {
        // A new judge for each call, so a second findDead in the same test judges again from
        // scratch.
        MenuEntryJudge judge;
        return findDeadMenuEntries(folders, judge);
    }

    TestMachine prefix;
    TempFolder home;
    DesktopFolders folders;
};

} // namespace

// Live and dead entries side by side, as installers and uninstallers leave them: only what is
// certainly gone is found, and each dead entry takes along only the files no live entry uses.
TEST_F(DeadMenuEntriesTest, FindsTheEntriesWhoseProgramIsGoneWithTheFilesOnlyTheyUse)
{
    // Six program entries and two file-type entries, covering live, dead, shared and unjudgeable
    // cases.
    const auto& pfx = prefix.folder();
    const auto programs = data("applications/wine/Programs");
    write(programs / "Live Tool/Live Tool.desktop",
          programEntry(pfx, R"(C:\\\\Program\\ Files\\\\Live\\ Tool\\\\live\\ tool.exe %U)", "AB12_live.0"));
    write(programs / "Gone Tool/Gone Tool.desktop",
          programEntry(pfx, R"(C:\\\\Program\\ Files\\\\Gone\\ Tool\\\\gone.exe)", "CD34_gone.0"));
    // Its program is gone, but its icon is the live tool's, so it goes alone.
    write(programs / "Shared Icon.desktop", programEntry(pfx, R"(C:\\\\gone\\\\x.exe)", "AB12_live.0"));
    write(programs / "Deleted Prefix.desktop",
          programEntry(home / "deleted-prefix", R"(C:\\\\x.exe)", "EF56_x.0"));
    // A prefix under a folder that is not mounted cannot be judged, so it is absent from the
    // expectation.
    write(programs / "Unmounted.desktop",
          programEntry("/media/kestrova-not-mounted/games/pfx", R"(C:\\\\x.exe)", "EF56_x.0"));
    // Without WINEPREFIX this is not judged. It also names the gone tool's icon, yet those icons
    // still go with the dead entry below.
    write(programs / "Not Wine.desktop", "[Desktop Entry]\nExec=firefox %u\nIcon=CD34_gone.0\n");
    write(data("applications/wine-extension-live.desktop"), fileTypeEntry(pfx, "Live.Document", "live"));
    write(data("applications/wine-extension-gone.desktop"), fileTypeEntry(pfx, "Gone.Document", "gone"));
    write(data("mime/packages/x-wine-extension-live.xml"), "<mime-info/>");
    write(data("mime/packages/x-wine-extension-gone.xml"), "<mime-info/>");
    // Two sizes of each of the two icons, four files in all.
    for (const char* size : {"16x16", "48x48"}) {
        for (const char* icon : {"AB12_live.0", "CD34_gone.0"})
            write(data("icons/hicolor/") / size / "apps" / (std::string(icon) + ".png"), "png");
    }
    const auto merged = config("menus/applications-merged");
    write(merged / "wine-Programs-Live Tool-Live Tool.menu",
          menuFile("wine-Programs-Live Tool", "wine-Programs-Live Tool-Live Tool.desktop"));
    write(merged / "wine-Programs-Gone Tool-Gone Tool.menu",
          menuFile("wine-Programs-Gone Tool", "wine-Programs-Gone Tool-Gone Tool.desktop"));
    // The two upper directories are shared by both menus; only the Gone Tool folder's file belongs
    // to a dead entry alone.
    for (const char* directory : {"wine-wine", "wine-Programs", "wine-Programs-Live Tool", "wine-Programs-Gone Tool"})
        write(data("desktop-directories/") / (std::string(directory) + ".directory"), "[Desktop Entry]\n");

    const auto dead = findDead();

    std::vector<fs::path> deadFiles;
    for (const auto& entry : dead)
        deadFiles.push_back(entry.desktopFile);
    // The expected vector also fixes the order: program entries first, then the file-type entry.
    EXPECT_EQ(deadFiles, (std::vector<fs::path>{programs / "Deleted Prefix.desktop",
                                                programs / "Gone Tool/Gone Tool.desktop",
                                                programs / "Shared Icon.desktop",
                                                data("applications/wine-extension-gone.desktop")}));
    // Checked before indexing dead[0] to dead[3].
    ASSERT_EQ(dead.size(), 4u);
    EXPECT_EQ(dead[0].why, "its prefix " + (home / "deleted-prefix").string() + " is gone");
    EXPECT_EQ(dead[1].why, R"(C:\Program Files\Gone Tool\gone.exe is missing from )" + pfx.string());
    // The gone tool's menu file, its folder's .directory file and both sizes of its icon.
    EXPECT_EQ(dead[1].companions,
              (std::vector<fs::path>{merged / "wine-Programs-Gone Tool-Gone Tool.menu",
                                     data("desktop-directories/wine-Programs-Gone Tool.directory"),
                                     data("icons/hicolor/16x16/apps/CD34_gone.0.png"),
                                     data("icons/hicolor/48x48/apps/CD34_gone.0.png")}));
    EXPECT_TRUE(dead[2].companions.empty()) << "its icon is the live tool's too";
    EXPECT_EQ(dead[3].why, "the file type Gone.Document is not registered in " + pfx.string());
    EXPECT_EQ(dead[3].companions, (std::vector<fs::path>{data("mime/packages/x-wine-extension-gone.xml")}));
}

// A prefix whose folder cannot be reached, a file type whose prefix's registry cannot be read
// and a program on a drive that is not local cannot be judged: their entries stay.
TEST_F(DeadMenuEntriesTest, EntriesThatCannotBeJudgedAreKept)
{
    // Drive n maps to a network folder and drive d to a disc, so programs on them cannot be
    // judged.
    prefix.drive('n', "network").drive('d', "cdrom");
    const auto& pfx = prefix.folder();
    const auto programs = data("applications/wine/Programs");
    write(programs / "Network.desktop", programEntry(pfx, R"(N:\\\\tools\\\\x.exe)", ""));
    write(programs / "Disc.desktop", programEntry(pfx, R"(D:\\\\setup.exe)", ""));
    // A path with no drive cannot be found in the prefix.
    write(programs / "Relative.desktop", programEntry(pfx, R"(tools\\\\x.exe)", ""));
    // A folder that exists but holds no prefix.
    write(programs / "Not A Prefix.desktop", programEntry(home.folder("just-a-folder"), R"(C:\\\\x.exe)", ""));
    write(programs / "Outside.desktop",
          "[Desktop Entry]\nExec=env WINEPREFIX=\"" + pfx.string() + "\" wine start /unix /srv/gone/x.lnk\n");
    TestMachine damaged;
    // The hive is overwritten with text that is not a registry, so whether Gone.Document is
    // registered cannot be checked.
    kestrova::testing::writeFile(damaged.folder() / "system.reg", "not a registry\n");
    write(data("applications/wine-extension-x.desktop"), fileTypeEntry(damaged.folder(), "Gone.Document", "x"));

    // Any entry found at all fails the test and shows its reason.
    for (const auto& entry : findDead())
        ADD_FAILURE() << entry.desktopFile << ": " << entry.why;
}

// Wine's Start-menu entries start the shortcut: an uninstaller that removed the program's folder
// but left the shortcut leaves an entry that starts nothing. The shortcut is the one Wine wrote
// for a real installer.
TEST_F(DeadMenuEntriesTest, AShortcutEntryIsDeadWhenTheProgramItStartsIsGone)
{
    const std::string shortcut = R"(C:\users\root\Start Menu\Gone Tool.lnk)";
    // A shortcut file from the test data is placed in the prefix; the judge reads the program it
    // starts from the file.
    prefix.file(shortcut, readFile(fs::path(KESTROVA_TEST_DATA) / "shell-links/gone-tool.lnk"));
    const auto entryFile = data("applications/wine/Programs/Gone Tool.desktop");
    write(entryFile, programEntry(prefix.folder(), R"(C:\\\\users\\\\root\\\\Start\\ Menu\\\\Gone\\ Tool.lnk)", ""));

    const auto dead = findDead();
    ASSERT_EQ(dead.size(), 1u);
    // The reason names both the shortcut and the program it starts.
    EXPECT_EQ(dead[0].why, "the shortcut " + shortcut + R"( starts C:\Program Files\Gone Tool\gonetool.exe, which is missing from )" +
                               prefix.folder().string());

    // Once the target exists, the same entry is live again.
    prefix.file(R"(C:\Program Files\Gone Tool\gonetool.exe)");
    EXPECT_TRUE(findDead().empty()) << "the program is back";
}

// Moved entries land in the user's trash with records that name where they were.
TEST_F(DeadMenuEntriesTest, ADeadEntryGoesToTheTrashWithItsFiles)
{
    // One dead entry with one icon size.
    const auto entryFile = data("applications/wine/Programs/Gone.desktop");
    write(entryFile, programEntry(prefix.folder(), R"(C:\\\\gone.exe)", "CD34_gone.0"));
    write(data("icons/hicolor/32x32/apps/CD34_gone.0.png"), "png");

    const auto dead = findDead();
    ASSERT_EQ(dead.size(), 1u);
    // localNoon fixes the deletion time that goes into the trash record.
    ASSERT_TRUE(trashMenuEntry(folders, dead[0], kestrova::testing::localNoon(2026, 12, 13)).ok());

    EXPECT_FALSE(fs::exists(entryFile));
    EXPECT_FALSE(fs::exists(data("icons/hicolor/32x32/apps/CD34_gone.0.png")));
    // The icon is in the trash under its own file name.
    EXPECT_EQ(readFile(data("Trash/files/CD34_gone.0.png")), "png");
    // The record is named after the desktop file and holds the Path= line that trashInfoPath gives
    // for its old place.
    EXPECT_NE(readFile(data("Trash/info/Gone.desktop.trashinfo"))
                  .find("Path=" + kestrova::platform::trashInfoPath(entryFile) + "\n"),
              std::string::npos);
    // With the entry moved out of the menu folders, nothing is left to find.
    EXPECT_TRUE(findDead().empty());
}
