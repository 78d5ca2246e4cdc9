/*
 * Tests the phase that goes through four machine-wide registry lists (KnownDLLs, SharedDLLs,
 * Fonts, Extensions) and removes values whose files cannot be found. It also tests the helpers
 * that cut a program out of an extension's data and find Wine's own fonts. The fixture builds a
 * fake machine with files and a network drive N:, and writes a hive from the ListValues table.
 * Each test runs the phase on that machine and checks what stays, what is reported removed, the
 * progress labels, the undo file and the saved setting. Each table row carries its own expected
 * outcome, so a new row becomes a new case in the first test without further code.
 */
#include "cleaner/SystemFileListPhase.h"
#include "cleaner/ExtensionProgram.h"
#include "cleaner/WineFonts.h"

#include "CleanerWorld.h"
#include "UndoImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kestrova;
using kestrova::testing::CleanerWorld;
using kestrova::testing::KeyValues;
using kestrova::testing::valuesOf;
using system::RegRoot;

namespace fs = std::filesystem;

namespace {

// One value of a list: its key, its name, its line in the hive's own text, whether it stays.
struct ListValue {
    // Points at one of the four key constants below, which live for the whole program, so the view
    // never dangles.
    std::string_view key;
    std::string name;
    std::string line;
    bool stays;
};

// Short names for the phase's own key constants, so the table, the hive text and the checks all
// name exactly the keys the phase reads.
constexpr auto KnownDlls = cleaner::KnownDllsKey;
constexpr auto SharedDlls = cleaner::SharedDllsKey;
constexpr auto Fonts = cleaner::FontsKey;
constexpr auto Extensions = cleaner::ExtensionsKey;

// An empty folder list makes the phase behave as on a host where none of Wine's fonts can be
// found.
const std::vector<fs::path> NoWineFonts;

// Values as a Wine prefix and a used machine hold them, dead ones among them. Dead values stand
// next to each other, so that a value moving into a removed one's place must be examined too.
const std::vector<ListValue> ListValues = {
    {KnownDlls, "kernel32", R"("kernel32"="kernel32.dll")", true},
    {KnownDlls, "ole32", R"("ole32"="ole32")", true},              // tested as ole32.dll
    {KnownDlls, "explorer", R"("explorer"="explorer.exe")", true}, // in windowsDir
    {KnownDlls, "iisrtl", R"("iisrtl"="iisrtl.dll")", true},       // in systemDir\inetsrv
    {KnownDlls, "rasapi32", R"("rasapi32"="rasapi32.dll")", true}, // in systemDir\ras
    {KnownDlls, "catdb", R"("catdb"="catdb.dll")", true},          // in the CatRoot folder
    {KnownDlls, "old16", R"("old16"="old16.dll")", true},          // in altSystemDir
    {KnownDlls, "DLLDIRECTORY", R"("DLLDIRECTORY"=str(2):"%SystemRoot%\\system32")", true},
    {KnownDlls, "DllDirectory32", R"("DllDirectory32"=str(2):"%SystemRoot%\\syswow64")", true},
    {KnownDlls, "gone", R"("gone"="gone.dll")", false},
    {KnownDlls, "plain", R"("plain"="plain")", false}, // tested as plain.dll, though "plain" exists

    {SharedDlls, R"(C:\windows\system32\kernel32.dll)", R"("C:\\windows\\system32\\kernel32.dll"=dword:00000003)",
     true},
    {SharedDlls, R"(C:\Program Files\Gone\binary.dll)", R"("C:\\Program Files\\Gone\\binary.dll"=hex:01,00,00,00)",
     false},
    {SharedDlls, R"(C:\Program Files\Gone\gone.dll)", R"("C:\\Program Files\\Gone\\gone.dll"=dword:0000000c)", false},
    {SharedDlls, R"(C:\Program Files\Gone\quote"d.dll)", R"("C:\\Program Files\\Gone\\quote\"d.dll"=dword:00000001)",
     false},
    {SharedDlls, R"(C:\Program Files\Gone\text.dll)", R"("C:\\Program Files\\Gone\\text.dll"="2")", false},
    // Without a drive it may name a file on any drive: removed although C: holds it.
    {SharedDlls, R"(\windows\system32\kernel32.dll)", R"("\\windows\\system32\\kernel32.dll"=dword:00000001)", false},
    // A network name begins with a backslash too: removed by that rule, not kept as out of reach.
    {SharedDlls, R"(\\server\share\x.dll)", R"("\\\\server\\share\\x.dll"=dword:00000001)", false},
    {SharedDlls, R"(N:\apps\net.dll)", R"("N:\\apps\\net.dll"=dword:00000001)", true}, // out of reach
    {SharedDlls, R"(%CommonTools%\tool.dll)", R"("%CommonTools%\\tool.dll"=dword:00000001)", true},

    {Fonts, "Arial (TrueType)", R"x("Arial (TrueType)"="arial.ttf")x", true},
    {Fonts, "Courier 10,12,15", R"("Courier 10,12,15"="coure.fon")", true},         // served by Wine
    {Fonts, "Marlett (TrueType)", R"x("Marlett (TrueType)"="MARLETT.TTF")x", true}, // served by Wine
    {Fonts, "App Font", R"("App Font"="C:\\Program Files\\App\\app.ttf")", true},
    {Fonts, "Empty", R"("Empty"="")", true},
    {Fonts, "Gone (TrueType)", R"x("Gone (TrueType)"="gone.ttf")x", false},
    {Fonts, "Gone path", R"("Gone path"="C:\\Program Files\\Gone\\gone.ttf")", false},
    {Fonts, "Gone wine name", R"("Gone wine name"="C:\\Elsewhere\\coure.fon")", false}, // not a bare name

    {Extensions, "txt", R"("txt"="notepad.exe ^.txt")", true},
    {Extensions, "h", R"("h"="C:\\Program Files\\App\\app.exe ^.h")", true},
    {Extensions, "html", R"("html"="C:\\Program Files\\App\\app.exe ^.html")", true},
    {Extensions, "short", R"("short"="a.exe")", true},
    {Extensions, "net", R"("net"="N:\\apps\\tool.exe ^.x")", true},
    {Extensions, "doc", R"("doc"="C:\\Program Files\\Gone\\gone.exe ^.doc")", false},
    {Extensions, "dot", R"("dot"="C:\\Program Files\\Gone\\gone.exe ^.dot")", false},
    {Extensions, "empty", R"("empty"="")", false},
};

// Hive text escapes each backslash by doubling it, so a key path must be converted before it goes
// between brackets: A\B becomes A\\B.
std::string hiveKey(std::string_view keyPath)
{
    std::string doubled;
    for (const char c : keyPath) {
        doubled += c;
        if (c == '\\')
            doubled += c;
    }
    return doubled;
}

// Writes one section per list, always in the same order, even when the table has no row for that
// list; rows go in table order, so rows that stand next to each other in the table also stand next
// to each other in the key.
std::string hiveBody(const std::vector<ListValue>& values)
{
    std::string body;
    for (const auto key : {KnownDlls, SharedDlls, Fonts, Extensions}) {
        body += "[" + hiveKey(key) + "] 1\n";
        for (const auto& value : values)
            if (value.key == key)
                body += value.line + "\n";
        body += "\n";
    }
    return body;
}

// The text the view records for a removed value uses the raw, unescaped name: for the row "gone"
// it reads HKEY_LOCAL_MACHINE\, then the KnownDlls key, then " value gone".
std::string removedText(const ListValue& value)
{
    return "HKEY_LOCAL_MACHINE\\" + std::string(value.key) + " value " + value.name;
}

class SystemFileListPhaseTest : public ::testing::Test {
  protected:
    // Creates the files that keep the surviving rows. C:\windows\system32\plain exists without an
    // extension, and the row "plain" is still removed because it is looked up as plain.dll. N: is
    // a network drive, so its paths are out of reach.
    SystemFileListPhaseTest()
    {
        world.machine.file(R"(C:\windows\system32\kernel32.dll)")
            .file(R"(C:\windows\system32\ole32.dll)")
            .file(R"(C:\windows\explorer.exe)")
            .file(R"(C:\windows\system32\inetsrv\iisrtl.dll)")
            .file(R"(C:\windows\system32\ras\rasapi32.dll)")
            .file(R"(C:\windows\CatRoot\{F750E6C3-38EE-11D1-85E5-00C04FC295EE}\catdb.dll)")
            .file(R"(C:\windows\system\old16.dll)")
            .file(R"(C:\windows\system32\plain)")
            .file(R"(C:\windows\notepad.exe)")
            .file(R"(C:\windows\a.exe)")
            .file(R"(C:\windows\Fonts\arial.ttf)")
            .file(R"(C:\Program Files\App\app.exe)")
            .file(R"(C:\Program Files\App\app.ttf)")
            .drive('n', "network");
        // Wine's data fonts, outside the prefix as on the host.
        fs::create_directories(wineFonts);
        // The content does not matter, only that the files exist. The lower-case marlett.ttf must
        // still serve the table's MARLETT.TTF.
        for (const auto name : {"coure.fon", "marlett.ttf"})
            std::ofstream(wineFonts / name) << "font";
    }

    // Opens the world with the options first, then runs a new phase on its context, with the
    // fixture's folder as the only place Wine's fonts are looked for.
    void runPhase(cleaner::CleaningOptions options = {})
    {
        world.open(options);
        cleaner::SystemFileListPhase({wineFonts}).run(world.context());
    }

    // Looks the value up after the run by its unescaped name.
    bool stays(const ListValue& value) { return world.hasValue(RegRoot::LocalMachine, value.key, value.name); }

    CleanerWorld world;
    // Members are initialised in declaration order, so world is already built when its folder is
    // read here; moving this member above world would read a machine that does not exist yet.
    fs::path wineFonts = world.machine.folder() / "wine" / "share" / "wine" / "fonts";
};

// Checks every table row, then checks the list of removals as a whole; both lists are sorted
// because this test does not fix the order in which values are removed.
TEST_F(SystemFileListPhaseTest, KeepsAndRemovesValuesAsTheTableSays)
{
    world.machine.systemReg(hiveBody(ListValues));
    runPhase();

    std::vector<std::string> expectedRemovals;
    for (const auto& value : ListValues) {
        EXPECT_EQ(stays(value), value.stays) << value.key << " " << value.name;
        if (!value.stays)
            expectedRemovals.push_back(removedText(value));
    }
    // Copied so that sorting leaves the world's own record untouched.
    auto removed = world.view.removed;
    std::sort(removed.begin(), removed.end());
    std::sort(expectedRemovals.begin(), expectedRemovals.end());
    EXPECT_EQ(removed, expectedRemovals);
    EXPECT_TRUE(world.ui.shown.empty()); // nobody is asked
    // With the default options the font list is checked, and that choice is saved as "0".
    EXPECT_EQ(world.services().settings.ReadSetting("Kestrova", "Content", "CheckFonts"), "0");
}

// The phase shows a label for each list and for each value it judges; this test checks only that
// these texts come in this order.
TEST_F(SystemFileListPhaseTest, ShowsEachListInItsOrderWithItsLabel)
{
    world.machine.systemReg(hiveBody(ListValues));
    runPhase();

    // Each expected text must match exactly, including the carriage return and each blank, as the
    // phase builds it.
    const std::string scanning = "Scanning Registry Key: \r";
    const std::vector<std::string> expectedInOrder = {
        scanning + R"(HKEY_LOCAL_MACHINE\ System\CurrentControlSet\Control\SessionManager\KnownDLLs\ )",
        scanning + R"(HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Session Manager\KnownDLLs\ kernel32)",
        scanning + R"(HKEY_LOCAL_MACHINE\ Software\Microsoft\Windows\CurrentVersion\SharedDLLs\)" + "\r" +
            R"(C:\windows\system32\kernel32.dll)",
        scanning + R"(HKEY_LOCAL_MACHINE\ Software\Microsoft\Windows NT\CurrentVersion\Fonts\ Arial (TrueType))",
        scanning + R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Extensions txt)",
    };
    // Each search starts at the previous match, so a text found only before the previous one
    // fails; any number of other texts may lie between them.
    const auto& progress = world.view.progress;
    auto from = progress.begin();
    for (const auto& text : expectedInOrder) {
        from = std::find(from, progress.end(), text);
        ASSERT_NE(from, progress.end()) << "not shown in this order: " << text;
    }
}

// The values are taken from the opened registry before the run, so the comparison after the undo
// import is against the state the phase saw.
TEST_F(SystemFileListPhaseTest, TheUndoFileRestoresEveryRemovedValueExactly)
{
    world.machine.systemReg(hiveBody(ListValues));
    world.open();
    platform::Registry& registry = world.opened().registry();
    std::vector<std::optional<KeyValues>> before;
    for (const auto key : {KnownDlls, SharedDlls, Fonts, Extensions})
        before.push_back(valuesOf(registry, platform::HKEY_LOCAL_MACHINE, key));
    cleaner::SystemFileListPhase({wineFonts}).run(world.context());
    // Makes sure something was actually removed; otherwise restoring and comparing would pass
    // without testing the undo file.
    ASSERT_FALSE(world.hasValue(RegRoot::LocalMachine, SharedDlls, R"(C:\Program Files\Gone\gone.dll)"));

    // Usage counts keep their type: a number, and raw bytes.
    const std::string undo = world.undoText();
    // A dword count and a hex count must come back in their own form, not as strings.
    EXPECT_NE(undo.find(R"("C:\\Program Files\\Gone\\gone.dll"=dword:0000000c)"), std::string::npos) << undo;
    EXPECT_NE(undo.find(R"("C:\\Program Files\\Gone\\binary.dll"=hex:01,00,00,00)"), std::string::npos) << undo;
    kestrova::testing::importUndoFile(world);
    // Pairs each snapshot with its key; the loop runs in the same order as the one that filled
    // before.
    std::size_t list = 0;
    for (const auto key : {KnownDlls, SharedDlls, Fonts, Extensions}) {
        ASSERT_TRUE(before[list]) << key;
        EXPECT_EQ(valuesOf(registry, platform::HKEY_LOCAL_MACHINE, key), before[list]) << key;
        ++list;
    }
}

// A fresh prefix names Wine's bitmap fonts by bare names (coure.fon) that Wine serves from a
// package of its own, which may not be installed: when none of Wine's fonts is found, such a
// name cannot be judged and is kept; other names are judged as ever.
TEST_F(SystemFileListPhaseTest, WithoutWinesFontsBareBitmapFontNamesAreKept)
{
    world.machine.systemReg(hiveBody(ListValues));
    world.open();
    cleaner::SystemFileListPhase(NoWineFonts).run(world.context());
    // Arial stays because its file is in the Fonts folder. Marlett's .ttf name is not a bitmap
    // font name, so it is judged by its file and goes, as do the other dead rows.
    for (const char* kept : {"Courier 10,12,15", "Arial (TrueType)"})
        EXPECT_TRUE(world.hasValue(RegRoot::LocalMachine, Fonts, kept)) << kept;
    for (const char* gone : {"Marlett (TrueType)", "Gone (TrueType)", "Gone path", "Gone wine name"})
        EXPECT_FALSE(world.hasValue(RegRoot::LocalMachine, Fonts, gone)) << gone;
}

TEST_F(SystemFileListPhaseTest, DoNotCheckFontsLeavesTheFontListAloneAndIsRemembered)
{
    // With the check skipped the dead font stays and "1" is saved; with the check on it goes and
    // "0" is saved. The extension list is cleaned in both cases.
    const struct {
        bool skipFontCheck;
        bool goneFontStays;
        std::string setting;
    } cases[] = {{true, true, "1"}, {false, false, "0"}};
    for (const auto& c : cases) {
        // A new world for each case, so one case's removals and saved setting cannot carry into
        // the next.
        CleanerWorld fresh;
        fresh.machine.systemReg(hiveBody(ListValues));
        fresh.open({.skipFontCheck = c.skipFontCheck});
        cleaner::SystemFileListPhase({wineFonts}).run(fresh.context());
        EXPECT_EQ(fresh.hasValue(RegRoot::LocalMachine, Fonts, "Gone (TrueType)"), c.goneFontStays) << c.skipFontCheck;
        EXPECT_FALSE(fresh.hasValue(RegRoot::LocalMachine, Extensions, "doc")) << c.skipFontCheck;
        EXPECT_EQ(fresh.services().settings.ReadSetting("Kestrova", "Content", "CheckFonts"), c.setting);
    }
}

// The hive files are read from the host before the run, so any write during the preview shows up
// as a difference.
TEST_F(SystemFileListPhaseTest, APreviewRemovesInMemoryOnlyAndWritesNothing)
{
    world.machine.systemReg(hiveBody(ListValues));
    const auto hive = [this](const char* name) {
        return kestrova::testing::readHostFile(world.machine.folder() / name);
    };
    const std::string systemBefore = hive("system.reg");
    const std::string userBefore = hive("user.reg");
    runPhase({.dryRun = true});

    // The removal still happens in the registry held in memory and is reported in the view.
    EXPECT_FALSE(world.hasValue(RegRoot::LocalMachine, KnownDlls, "gone"));
    EXPECT_FALSE(world.view.removed.empty());
    EXPECT_FALSE(world.undoFileStarted);
    EXPECT_FALSE(fs::exists(world.machine.hostPath(kestrova::testing::UndoFilePath)));
    EXPECT_EQ(hive("system.reg"), systemBefore);
    EXPECT_EQ(hive("user.reg"), userBefore);
}

// Windows keeps CurrentControlSet as a link to a numbered control set; the list is found through
// it, and undoing puts the value back where it was.
TEST_F(SystemFileListPhaseTest, KnownDllsAreFoundThroughTheCurrentControlSetLink)
{
    // The list exists only under ControlSet001, so the phase can reach it only through the link
    // made below.
    const std::string controlSet = R"(System\ControlSet001\Control\Session Manager\KnownDLLs)";
    world.machine.systemReg("[" + hiveKey(controlSet) + "] 1\n\"gone\"=\"gone.dll\"\n\"kernel32\"=\"kernel32.dll\"\n");
    world.open();
    platform::Registry& registry = world.opened().registry();
    // Deletes the CurrentControlSet key first, because the link is made under that same name.
    world.registry().DeleteRegKey("System\\CurrentControlSet", RegRoot::LocalMachine);
    ASSERT_EQ(registry.createLink(platform::HKEY_LOCAL_MACHINE, "System\\CurrentControlSet",
                                  "\\Registry\\Machine\\System\\ControlSet001"),
              platform::ERROR_SUCCESS);
    const auto before = valuesOf(registry, platform::HKEY_LOCAL_MACHINE, controlSet);

    cleaner::SystemFileListPhase(NoWineFonts).run(world.context());
    EXPECT_FALSE(world.hasValue(RegRoot::LocalMachine, controlSet, "gone"));
    EXPECT_TRUE(world.hasValue(RegRoot::LocalMachine, controlSet, "kernel32"));
    kestrova::testing::importUndoFile(world);
    EXPECT_EQ(valuesOf(registry, platform::HKEY_LOCAL_MACHINE, controlSet), before);
}

// Only the key spelled without the blank exists here; the phase must clean it and name it in the
// undo file.
TEST_F(SystemFileListPhaseTest, KnownDllsFallBackToTheKeyWithoutABlank)
{
    const std::string fallback(cleaner::KnownDllsFallbackKey);
    world.machine.systemReg("[" + hiveKey(fallback) + "] 1\n\"gone\"=\"gone.dll\"\n\"kernel32\"=\"kernel32.dll\"\n");
    runPhase();

    EXPECT_FALSE(world.hasValue(RegRoot::LocalMachine, fallback, "gone"));
    EXPECT_TRUE(world.hasValue(RegRoot::LocalMachine, fallback, "kernel32"));
    // The progress label is the usual one, whichever of the two keys holds the list.
    EXPECT_NE(std::find(world.view.progress.begin(), world.view.progress.end(),
                        "Scanning Registry Key: \r"
                        R"(HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\SessionManager\KnownDLLs\ gone)"),
              world.view.progress.end());
    // The undo file names the key that actually holds the value, with Windows line ends.
    EXPECT_NE(world.undoText().find("[HKEY_LOCAL_MACHINE\\" + fallback + "]\r\n\"gone\"=\"gone.dll\""),
              std::string::npos)
        << world.undoText();
}

TEST(ExtensionProgram, CutsTheProgramAtTheFixedPositions)
{
    const struct {
        std::string data;
        std::string program;
    } cases[] = {
        {"notepad.exe ^.txt", "notepad.exe"},                 // the dot 9 before the end
        {R"(D:\Tools\edit.exe ^.h)", R"(D:\Tools\edit.exe)"}, // 7 before the end
        {R"(C:\App\app.exe ^.html)", R"(C:\App\app.exe)"},    // 10 before the end
        {R"(C:\App\app.exe ^.c)", R"(C:\App\app.exe)"},
        {R"(C:\App\app ^.txt)", R"(C:\App\app ^.txt)"}, // no dot where one is looked for
        {"x.exe ^", "x.exe"},                           // seven characters: cut where it can be
        {"ab.exe", "ab.exe"},                           // six or fewer: as it stands
        {"a.exe", "a.exe"},
        {"", ""},
    };
    // Data without a dot at the positions that are looked for comes back unchanged, as does data
    // too short to cut.
    for (const auto& c : cases)
        EXPECT_EQ(cleaner::extensionProgram(c.data), c.program) << c.data;
}

class WineFontsTest : public ::testing::Test {
  protected:
    // Creates the missing parent folders first, so a deep path can be created in one call.
    void makeFile(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }

    kestrova::testing::TestMachine host; // only for its folder, removed with the test
    fs::path root = host.folder();
};

// The search path holds a link to wine, a folder whose wine64 has no fonts beside it, an empty
// entry, the real bin folder and a folder that does not exist. Only the real fonts folder is
// expected, once.
TEST_F(WineFontsTest, FindsTheDataFontsBesideTheWineProgramOnThePath)
{
    makeFile(root / "opt" / "bin" / "wine");
    makeFile(root / "opt" / "share" / "wine" / "fonts" / "Coure.fon");
    makeFile(root / "nofonts" / "bin" / "wine64");
    fs::create_directories(root / "links");
    fs::create_symlink(root / "opt" / "bin" / "wine", root / "links" / "wine");
    const std::string searchPath = (root / "links").string() + ":" + (root / "nofonts" / "bin").string() +
                                   "::" + (root / "opt" / "bin").string() + ":" + (root / "missing").string();

    const auto folders = cleaner::wineFontFolders(searchPath);
    // Compared in canonical form, because the same folder is reached both through the link and
    // directly.
    const fs::path expected = fs::canonical(root / "opt" / "share" / "wine" / "fonts");
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), expected);
    EXPECT_EQ(std::count(folders.begin(), folders.end(), expected), 1);

    // known() holds only when some folder holds a font: a missing folder and an empty one both
    // give false.
    const cleaner::WineFonts fonts(folders);
    EXPECT_TRUE(fonts.known());
    EXPECT_FALSE(cleaner::WineFonts({root / "missing"}).known());
    fs::create_directories(root / "empty");
    EXPECT_FALSE(cleaner::WineFonts({root / "empty"}).known());
    EXPECT_TRUE(cleaner::WineFonts::isBareBitmapFontName("SSERIFE.FON"));
    EXPECT_FALSE(cleaner::WineFonts::isBareBitmapFontName(R"(C:\windows\Fonts\coure.fon)"));
    EXPECT_FALSE(cleaner::WineFonts::isBareBitmapFontName("arial.ttf"));
    // Only a bare file name is served, matched without regard to case; a full path, an unknown
    // name and the empty string are not.
    EXPECT_TRUE(fonts.serves("coure.fon"));
    EXPECT_TRUE(fonts.serves("COURE.FON"));
    EXPECT_FALSE(fonts.serves(R"(C:\windows\Fonts\coure.fon)"));
    EXPECT_FALSE(fonts.serves("gone.fon"));
    EXPECT_FALSE(fonts.serves(""));
}

} // namespace
