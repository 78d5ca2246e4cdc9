// `kestrova clean` on a sample machine: what it removes and keeps, that a preview changes no byte
// of the machine, and that importing the undo file brings the registry back as it was.
#include "RunWords.h"
#include "support/ChildProcess.h"
#include "support/FolderContents.h"
#include "support/RecordedPrefix.h"
#include "support/TempFolder.h"
#include "platform/regedit/RegKeyExport.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kestrova;
namespace fs = std::filesystem;

namespace {

using cli::testing::Outcome;
using cli::testing::runWords;
using kestrova::testing::folderContents;

// The machine's registry below a root, as the registry editor exports it: every key, every value
// with its type and bytes, in the registry's own order.
std::string exported(const fs::path& folder, const char* root)
{
    auto registry = platform::Registry::load({folder});
    if (!registry.ok())
        return registry.error().describe();
    const auto text = platform::exportKeyText(**registry, root, platform::RegFileFormat::Version5);
    return text.ok() ? text.value() : text.error().describe();
}

std::vector<std::string> linesStartingWith(const std::string& text, std::string_view prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(prefix))
            lines.push_back(line.substr(prefix.size()));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The dead registrations of the sample machine: the uninstalled program's files are gone.
const std::vector<std::string> DeadEntries = {
    R"(HKEY_CLASSES_ROOT\CLSID\{0D1C1A55-0000-4000-8000-000000000005})",
    R"(HKEY_CLASSES_ROOT\CLSID\{0D1C1A55-0000-4000-8000-000000000006})",
    R"(HKEY_CLASSES_ROOT\CLSID\{0D1C1A55-0000-4000-8000-000000000007})",
    R"(HKEY_CLASSES_ROOT\Interface\{0D1C1A55-1000-4000-8000-000000000002})",
    R"(HKEY_CLASSES_ROOT\Typelib\{0D1C1A55-2000-4000-8000-000000000002})",
    R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts value Gone Serif (TrueType))",
    R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Extensions value gone)",
    R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\SharedDLLs value C:\Program Files\Common Files\Gone\goneshared.dll)",
    // The phase names the key as it walks it, "windows" in lower case.
    R"(HKEY_LOCAL_MACHINE\Software\Microsoft\windows\CurrentVersion\App Paths\gone.exe)",
    R"(HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Session Manager\KnownDLLs value gonebare)",
    // The lines of the kinds beyond the registry scans name their kind. The extension whose
    // document type went goes too: nothing else holds it.
    R"(document type HKEY_CLASSES_ROOT\GoneApp.File)",
    R"(extension HKEY_CLASSES_ROOT\.gone)",
};

class CleanCommandTest : public ::testing::Test {
protected:
    CleanCommandTest() : folder(fs::temp_directory_path() / ("kestrova-clean-" + std::to_string(::getpid())))
    {
        fs::remove_all(folder);
        EXPECT_EQ(runWords({"sample-machine", folder.string()}).status, 0);
    }
    ~CleanCommandTest() override { fs::remove_all(folder); }

    Outcome clean(std::vector<std::string> options)
    {
        std::vector<std::string> words = {"--machine", folder.string(), "clean", "--no-dll", "--no-ocx"};
        words.insert(words.end(), options.begin(), options.end());
        return runWords(words);
    }

    fs::path folder;
};

TEST_F(CleanCommandTest, APreviewNamesTheDeadEntriesAndChangesNoByteOfTheMachine)
{
    const auto before = folderContents(folder);
    const Outcome preview = clean({"--dry-run"});
    ASSERT_EQ(preview.status, 0) << preview.err;
    EXPECT_EQ(linesStartingWith(preview.out, "would remove "), DeadEntries) << preview.out;
    EXPECT_EQ(folderContents(folder), before);
}

TEST_F(CleanCommandTest, RemovesExactlyTheDeadEntriesAndTheUndoFileBringsThemBack)
{
    const std::string machineBefore = exported(folder, "HKEY_LOCAL_MACHINE");
    const std::string userBefore = exported(folder, "HKEY_CURRENT_USER\\Software\\Microsoft");

    const Outcome cleaned = clean({});
    ASSERT_EQ(cleaned.status, 0) << cleaned.err;
    EXPECT_EQ(linesStartingWith(cleaned.out, "removed "), DeadEntries) << cleaned.out;
    EXPECT_NE(cleaned.out.find("The Registry has been cleaned"), std::string::npos);
    const std::string machineAfter = exported(folder, "HKEY_LOCAL_MACHINE");
    for (const char* live : {"{0D1C1A55-0000-4000-8000-000000000001}", "{0D1C1A55-0000-4000-8000-000000000002}",
                             "{0D1C1A55-0000-4000-8000-000000000003}", "{0D1C1A55-0000-4000-8000-000000000004}",
                             "{0D1C1A55-1000-4000-8000-000000000001}", "{0D1C1A55-2000-4000-8000-000000000001}",
                             "App Paths\\viewer.exe]", "samplesans.ttf", "Sample\\\\shared.dll", "\"samplelive\"",
                             "\"kvs\"", "Classes\\.kvs]", "Classes\\.txt]"})
        EXPECT_NE(machineAfter.find(live), std::string::npos) << live;

    // A second run finds nothing more.
    const Outcome again = clean({});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(linesStartingWith(again.out, "removed "), std::vector<std::string>{}) << again.out;
    EXPECT_NE(again.out.find("No file system errors found in the Registry"), std::string::npos);

    // The second run filed the first run's undo file in the Keys folder, since it was not empty.
    std::vector<fs::path> filed;
    for (const auto& entry : fs::directory_iterator(folder / "drive_c/Program Files/NT Kestrova/Keys"))
        filed.push_back(entry.path());
    ASSERT_EQ(filed.size(), 1u);
    const Outcome undone = runWords({"--machine", folder.string(), "undo", filed[0].string()});
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(exported(folder, "HKEY_LOCAL_MACHINE"), machineBefore);
    EXPECT_EQ(exported(folder, "HKEY_CURRENT_USER\\Software\\Microsoft"), userBefore);
}

// The desktop's menus are cleaned with the registry: an entry Wine made for a program that is
// gone goes to the user's trash, an entry of a live program stays, and a preview moves nothing.
class CleanCommandMenuTest : public CleanCommandTest {
protected:
    CleanCommandMenuTest() : desktop(folder.string() + "-desktop")
    {
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(variable);
            saved.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("XDG_DATA_HOME", (desktop / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (desktop / "config").c_str(), 1);
    }
    ~CleanCommandMenuTest() override
    {
        for (const auto& [variable, value] : saved)
            value ? ::setenv(variable.c_str(), value->c_str(), 1) : ::unsetenv(variable.c_str());
        fs::remove_all(desktop);
    }

    fs::path entry(const std::string& name, const std::string& program) const
    {
        const auto file = desktop / "data/applications/wine/Programs" / (name + ".desktop");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "[Desktop Entry]\nName=" << name << "\nExec=env WINEPREFIX=\"" << folder.string()
                            << "\" wine " << program << " \nType=Application\n";
        return file;
    }

    fs::path desktop;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(CleanCommandMenuTest, MenuEntriesOfProgramsThatAreGoneGoToTheTrash)
{
    fs::create_directories(folder / "drive_c/Program Files/Live");
    std::ofstream(folder / "drive_c/Program Files/Live/live.exe") << "MZ";
    const auto live = entry("Live", R"(C:\\\\Program\\ Files\\\\Live\\\\live.exe)");
    const auto gone = entry("Gone", R"(C:\\\\Program\\ Files\\\\Gone\\\\gone.exe)");
    const std::string removedLine =
        "menu entry " + gone.string() + R"( (C:\Program Files\Gone\gone.exe is missing from )" + folder.string() + ")";

    const Outcome preview = clean({"--dry-run"});
    ASSERT_EQ(preview.status, 0) << preview.err;
    EXPECT_NE(preview.out.find("would remove " + removedLine + "\n"), std::string::npos) << preview.out;
    EXPECT_NE(preview.out.find("1 menu entry of programs that are gone would be moved to the trash."),
              std::string::npos) << preview.out;
    EXPECT_TRUE(fs::exists(gone));

    const Outcome json = clean({"--dry-run", "--json", "--exit-code"});
    EXPECT_EQ(json.status, 3) << json.err;
    const QJsonObject document = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    const QJsonArray menuEntries = document["menuEntries"].toArray();
    ASSERT_EQ(menuEntries.size(), 1) << json.out;
    EXPECT_EQ(menuEntries[0].toObject()["file"].toString().toStdString(), gone.string());
    EXPECT_EQ(menuEntries[0].toObject()["action"].toString().toStdString(), "would-remove");
    EXPECT_EQ(document["summary"].toObject()["menuEntries"].toInt(), 1);

    const Outcome skipped = clean({"--no-menu-entries"});
    ASSERT_EQ(skipped.status, 0) << skipped.err;
    EXPECT_EQ(skipped.out.find("menu entr"), std::string::npos) << skipped.out;
    EXPECT_TRUE(fs::exists(gone));

    const Outcome cleaned = clean({});
    ASSERT_EQ(cleaned.status, 0) << cleaned.err;
    EXPECT_NE(cleaned.out.find("removed " + removedLine + "\n"), std::string::npos) << cleaned.out;
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(desktop / "data/Trash/files/Gone.desktop"));
    EXPECT_TRUE(fs::exists(desktop / "data/Trash/info/Gone.desktop.trashinfo"));
}

// A new machine folder in the temporary folder (its name begins with `name`), drive C: and the
// registry of the 64-bit prefix recorded from Wine laid out in it.
fs::path recordedPrefixFolder(const std::string& name, kestrova::testing::RecordedEntries entries)
{
    const fs::path folder = fs::temp_directory_path() / (name + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "dosdevices");
    fs::create_directories(folder / "drive_c");
    fs::create_symlink("../drive_c", folder / "dosdevices" / "c:");
    kestrova::testing::layOutRecordedPrefix(folder, entries);
    return folder;
}

// The 64-bit prefix recorded from Wine, with live and dead registrations in both registry views:
// a cleaning removes the dead ones of both, and the undo file puts each back where it was.
TEST(CleanCommandViewsTest, ACleaningAndItsUndoGiveBackBothViewsExactly)
{
    const fs::path folder = recordedPrefixFolder("kestrova-views-", kestrova::testing::RecordedEntries::Planted);
    const std::string before = exported(folder, "HKEY_LOCAL_MACHINE");

    const Outcome cleaned = runWords({"--machine", folder.string(), "clean", "--no-dll", "--no-ocx"});
    ASSERT_EQ(cleaned.status, 0) << cleaned.err;
    const auto& dead = kestrova::testing::plantedDeadEntries();
    std::vector<std::string> expected(dead.begin(), dead.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(linesStartingWith(cleaned.out, "removed "), expected) << cleaned.out;
    ASSERT_NE(exported(folder, "HKEY_LOCAL_MACHINE"), before);

    const fs::path undoFile = folder / "drive_c" / "windows" / "system32" / "KvUndo.reg";
    const Outcome undone = runWords({"--machine", folder.string(), "undo", undoFile.string()});
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(exported(folder, "HKEY_LOCAL_MACHINE"), before);
    fs::remove_all(folder);
}

// The fresh 64-bit prefix recorded from Wine with the document types of an installer whose
// uninstaller left them (tests/data/progids): the run names the dead types and the extensions it
// unbinds, --no-progids leaves them, and the undo file gives back both views exactly.
TEST(CleanCommandProgIdTest, DeadDocumentTypesOfBothViewsGoAndComeBackWithTheUndoFile)
{
    const fs::path folder = recordedPrefixFolder("kestrova-progids-", kestrova::testing::RecordedEntries::FreshOnly);
    kestrova::testing::addRecordedProgIdInstall(folder);
    const std::string before = exported(folder, "HKEY_LOCAL_MACHINE");
    const auto run = [&](std::vector<std::string> options) {
        std::vector<std::string> words = {"--machine", folder.string(), "clean", "--no-dll", "--no-ocx"};
        words.insert(words.end(), options.begin(), options.end());
        return runWords(words);
    };
    // The classes whose servers are gone go in the class key phase, whatever the option says.
    const std::vector<std::string> deadClasses = {
        R"(HKEY_CLASSES_ROOT\CLSID\{6B5F0102-0000-4000-8000-000000000064})",
        R"(HKEY_CLASSES_ROOT\Wow6432Node\CLSID\{6B5F0102-0000-4000-8000-000000000032})",
    };
    std::vector<std::string> dead = deadClasses;
    for (const char* entry : {
             R"(document type binding HKEY_CLASSES_ROOT\.kvgone64 value (Default))",
             R"(extension HKEY_CLASSES_ROOT\.kvorphan64)",
             R"(document type binding HKEY_CLASSES_ROOT\.kvshared64 value (Default))",
             R"(document type HKEY_CLASSES_ROOT\KvProgDeadClass64.Control)",
             R"(document type HKEY_CLASSES_ROOT\KvProgGone64.Document)",
             R"(document type binding HKEY_CLASSES_ROOT\Wow6432Node\.kvgone32 value (Default))",
             R"(extension HKEY_CLASSES_ROOT\Wow6432Node\.kvorphan32)",
             R"(document type binding HKEY_CLASSES_ROOT\Wow6432Node\.kvshared32 value (Default))",
             R"(document type HKEY_CLASSES_ROOT\Wow6432Node\KvProgDeadClass32.Control)",
             R"(document type HKEY_CLASSES_ROOT\Wow6432Node\KvProgGone32.Document)",
         })
        dead.emplace_back(entry);
    std::sort(dead.begin(), dead.end());

    const Outcome preview = run({"--dry-run"});
    ASSERT_EQ(preview.status, 0) << preview.err;
    EXPECT_EQ(linesStartingWith(preview.out, "would remove "), dead) << preview.out;
    const Outcome skipped = run({"--dry-run", "--no-progids"});
    ASSERT_EQ(skipped.status, 0) << skipped.err;
    EXPECT_EQ(linesStartingWith(skipped.out, "would remove "), deadClasses) << skipped.out;

    const Outcome cleaned = run({});
    ASSERT_EQ(cleaned.status, 0) << cleaned.err;
    EXPECT_EQ(linesStartingWith(cleaned.out, "removed "), dead) << cleaned.out;
    ASSERT_NE(exported(folder, "HKEY_LOCAL_MACHINE"), before);
    const fs::path undoFile = folder / "drive_c" / "windows" / "system32" / "KvUndo.reg";
    const Outcome undone = runWords({"--machine", folder.string(), "undo", undoFile.string()});
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(exported(folder, "HKEY_LOCAL_MACHINE"), before);
    fs::remove_all(folder);
}

// The preview's output and the undo file of a real run, byte for byte as recorded from this
// machine (tests/data/clean): work on how the registry is read and stored must change neither.
TEST_F(CleanCommandTest, PreviewAndUndoFileStayByteForByteAsRecorded)
{
    const fs::path recorded = fs::path(KESTROVA_TEST_DATA) / "clean";
    const Outcome preview = clean({"--dry-run"});
    ASSERT_EQ(preview.status, 0) << preview.err;
    EXPECT_EQ(preview.out, kestrova::testing::readFile(recorded / "sample-machine-preview.txt"));

    const Outcome cleaned = clean({});
    ASSERT_EQ(cleaned.status, 0) << cleaned.err;
    EXPECT_EQ(kestrova::testing::readFile(folder / "drive_c/windows/system32/KvUndo.reg"),
              kestrova::testing::readFile(recorded / "sample-machine-undo.reg"));
}

TEST_F(CleanCommandTest, WrongOptionsAreUsageErrors)
{
    const Outcome wrong = clean({"--frobnicate"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "kestrova: clean: unknown option --frobnicate (see kestrova clean --help)\n");
    const Outcome help = runWords({"clean", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--remove-uncertain"), std::string::npos);
}

// A run that could not do its job says why in one line and exits 1, and never claims that
// nothing was found.
void expectFailedRun(const Outcome& outcome, std::string_view said)
{
    EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_NE(outcome.err.find(said), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out.find("No file system errors found"), std::string::npos) << outcome.out;
}

TEST_F(CleanCommandTest, AnUndoFileThatCannotBeFiledStopsTheRunWithStatusOne)
{
    ASSERT_EQ(clean({}).status, 0);
    const fs::path keys = folder / "drive_c/Program Files/NT Kestrova/Keys";
    fs::remove_all(keys);
    std::ofstream(keys) << "a file where the Keys folder goes";
    const std::string before = exported(folder, "HKEY_LOCAL_MACHINE");
    expectFailedRun(clean({}), "could not be saved as");
    EXPECT_EQ(exported(folder, "HKEY_LOCAL_MACHINE"), before);
}

TEST_F(CleanCommandTest, ASystemFolderThatTakesNoUndoFileFailsTheRun)
{
    kestrova::testing::giveToUnprivilegedUser(folder);
    fs::permissions(folder / "drive_c/windows/system32", fs::perms(0555));
    const std::string before = exported(folder, "HKEY_LOCAL_MACHINE");
    EXPECT_TRUE(kestrova::testing::passesInChildProcess([&] { expectFailedRun(clean({}), "undo file"); }));
    EXPECT_EQ(exported(folder, "HKEY_LOCAL_MACHINE"), before);
}

// A hive the user may not write: the run is refused before any scan; a preview still previews.
TEST_F(CleanCommandTest, AReadOnlyHiveIsSaidBeforeAnyScanAndAPreviewStillPreviews)
{
    kestrova::testing::giveToUnprivilegedUser(folder);
    fs::permissions(folder / "system.reg", fs::perms(0444));
    EXPECT_TRUE(kestrova::testing::passesInChildProcess([&] {
        const Outcome refused = clean({});
        expectFailedRun(refused, "system.reg");
        EXPECT_EQ(refused.out, "");
        const Outcome preview = clean({"--dry-run"});
        EXPECT_EQ(preview.status, 0) << preview.err;
        EXPECT_EQ(linesStartingWith(preview.out, "would remove "), DeadEntries) << preview.out;
    }));
}

} // namespace

// The prefix after real installers (tests/data/uninstall): the Uninstall entries whose program
// is gone are removed and given back by the undo file; startup entries and installer products
// are only asked about, and without a person they stay; the flags leave each kind alone.
class CleanCommandInstallsTest : public ::testing::Test {
protected:
    CleanCommandInstallsTest()
        : folder(recordedPrefixFolder("kestrova-installs-", kestrova::testing::RecordedEntries::Installed))
    {
    }
    ~CleanCommandInstallsTest() override { fs::remove_all(folder); }

    Outcome clean(std::vector<std::string> options)
    {
        std::vector<std::string> words = {"--machine", folder.string(), "clean", "--no-dll", "--no-ocx",
                                          "--no-menu-entries"};
        words.insert(words.end(), options.begin(), options.end());
        return runWords(words);
    }

    fs::path folder;
};

const std::vector<std::string> DeadUninstallEntries = {
    R"(uninstall entry HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\KvUserGone)",
    R"(uninstall entry HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\KvGone64)",
    R"(uninstall entry HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\KvIconOnly64)",
    R"(uninstall entry HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\KvGone32)",
};

TEST_F(CleanCommandInstallsTest, UninstallEntriesGoAndComeBackStartupEntriesAreOnlyReported)
{
    const std::string machineBefore = exported(folder, "HKEY_LOCAL_MACHINE");
    // The run keeps its options in the user's settings: the rest of the user's keys is compared.
    const std::string userBefore = exported(folder, "HKEY_CURRENT_USER\\Software\\Microsoft");

    const Outcome preview = clean({"--dry-run", "--remove-uncertain"});
    ASSERT_EQ(preview.status, 0) << preview.err;
    // Unattended, only the entry on the drive that is not mounted goes with --remove-uncertain.
    std::vector<std::string> previewed = DeadUninstallEntries;
    previewed.push_back(
        R"(uninstall entry HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\KvNetwork64)");
    std::sort(previewed.begin(), previewed.end());
    EXPECT_EQ(linesStartingWith(preview.out, "would remove "), previewed) << preview.out;
    const std::string questions = preview.out + preview.err;
    for (const char* found : {"KvGone Tray", "KvGone32 Service", "KvUserGone Cleanup", "KvMsiGone32"})
        EXPECT_NE(questions.find(found), std::string::npos) << found;
    EXPECT_EQ(exported(folder, "HKEY_LOCAL_MACHINE"), machineBefore);

    const Outcome cleaned = clean({});
    ASSERT_EQ(cleaned.status, 0) << cleaned.err;
    EXPECT_EQ(linesStartingWith(cleaned.out, "removed "), DeadUninstallEntries) << cleaned.out;
    const fs::path undoFile = folder / "drive_c" / "windows" / "system32" / "KvUndo.reg";
    const Outcome undone = runWords({"--machine", folder.string(), "undo", undoFile.string()});
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(exported(folder, "HKEY_LOCAL_MACHINE"), machineBefore);
    EXPECT_EQ(exported(folder, "HKEY_CURRENT_USER\\Software\\Microsoft"), userBefore);
}

TEST_F(CleanCommandInstallsTest, EachFlagLeavesItsKindAlone)
{
    const Outcome noUninstall = clean({"--dry-run", "--no-uninstall-entries"});
    ASSERT_EQ(noUninstall.status, 0) << noUninstall.err;
    EXPECT_EQ(linesStartingWith(noUninstall.out, "would remove "), std::vector<std::string>{}) << noUninstall.out;
    EXPECT_EQ((noUninstall.out + noUninstall.err).find("KvMsiGone32"), std::string::npos);
    EXPECT_NE((noUninstall.out + noUninstall.err).find("KvGone Tray"), std::string::npos);

    const Outcome noStartup = clean({"--dry-run", "--no-startup-entries"});
    ASSERT_EQ(noStartup.status, 0) << noStartup.err;
    EXPECT_EQ(linesStartingWith(noStartup.out, "would remove "), DeadUninstallEntries) << noStartup.out;
    EXPECT_EQ((noStartup.out + noStartup.err).find("KvGone Tray"), std::string::npos);
}
