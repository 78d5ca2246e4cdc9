#include "cleaner/FileTypePhase.h"

#include "CleanerWorld.h"
#include "UndoImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace kestrova;
using system::RegRoot;
using kestrova::testing::CleanerWorld;

namespace {

constexpr std::string_view LiveHandler = "{0D1C1A55-0000-4000-8000-0000000000AA}";
constexpr std::string_view GoneHandler = "{0D1C1A55-0000-4000-8000-0000000000DD}";

// One key below the extension ("" for the extension key itself) and its value lines in the
// hive's own text.
struct Section {
    std::string subkey;
    std::string values;
};

// An extension key as the hive holds it, and whether the phase must leave it.
struct Extension {
    std::string name;
    std::vector<Section> sections;
    bool stays;
};

const std::string LiveClassLine = "@=\"" + std::string(LiveHandler) + "\"";
const std::string GoneClassLine = "@=\"" + std::string(GoneHandler) + "\"";
constexpr std::string_view OpenCommand = R"(\Shell\open\command)";
constexpr std::string_view InfoTip = R"(\Shellex\{00021500-0000-0000-C000-000000000046})";

// The names sort in table order, which is the order the phase meets them in.
const std::vector<Extension> Extensions = {
    {".barecmd", {{std::string(OpenCommand), R"(@="notepad.exe %1")"}}, true}, // found in systemDir
    // Bound to a class: not examined, however dead its own command is.
    {".bound", {{"", R"(@="txtfile")"}, {std::string(OpenCommand), R"(@="C:\\Gone\\gone.exe %1")"}}, true},
    // A content type hands the key to its open command.
    {".ctdeadcmd",
     {{"", R"("Content Type"="text/x-dead")"}, {std::string(OpenCommand), R"(@="C:\\Gone\\gone.exe %1")"}},
     false},
    // The perceived type vouches where the content type's command is dead.
    {".ctdeadperceived",
     {{"", R"("Content Type"="text/x-dead")" "\n" R"("PerceivedType"="text")"},
      {std::string(OpenCommand), R"(@="C:\\Gone\\gone.exe %1")"}},
     true},
    {".ctlivecmd",
     {{"", R"("Content Type"="text/x-live")"},
      {std::string(OpenCommand), R"(@="\"C:\\Program Files\\App\\app.exe\" \"%1\"")"}},
     true},
    {".ctnocmd", {{"", R"("Content Type"="text/plain")"}}, true},
    // Removed with everything below it.
    {".deadcmd",
     {{"", R"(@="")"},
      {R"(\DefaultIcon)", R"(@="C:\\Gone\\gone.exe,0")"},
      {std::string(OpenCommand), R"(@="C:\\Gone\\gone.exe %1")"},
      {R"(\ShellNew)", R"("NullFile"="")"},
      {R"(\ShellNew\Config)", R"("NoExtension"=dword:00000001)"}},
     false},
    {".deadinfotip", {{std::string(InfoTip), GoneClassLine}}, false},
    {".deadpersist", {{R"(\PersistentHandler)", GoneClassLine}}, false},
    // Nothing at all; the next key takes its place and is examined all the same.
    {".empty", {{"", ""}}, false},
    {".emptydefault", {{"", R"(@="")"}}, false},
    {".excepted", {{"", ""}}, true}, // in section "Extension"
    {".infotip", {{std::string(InfoTip), LiveClassLine}}, true},
    {".livecmd", {{std::string(OpenCommand), R"(@="C:\\Program Files\\App\\app.exe /dde")"}}, true},
    {".mdb", {{"", ""}}, true}, // seeded into section "Extension"
    // Not found on a network drive: removed without a question.
    {".netcmd", {{std::string(OpenCommand), R"(@="N:\\apps\\gone.exe %1")"}}, false},
    {".onechar", {{"", R"(@="x")"}}, false}, // one character names no class
    // The "Open with" menu offers another program: a type that exists, or any listed program.
    {".openwithgone", {{R"(\OpenWithProgids)", R"("gonetype"="")"}}, false},
    {".openwithlist", {{R"(\OpenWithList\app.exe)", ""}}, true},
    {".openwithtype", {{R"(\OpenWithProgids)", R"("nodot"="")"}}, true},
    {".perceived", {{"", R"("PerceivedType"="text")"}}, true},
    {".persist", {{R"(\PersistentHandler)", LiveClassLine}}, true},
    {".persistnoclass", {{R"(\PersistentHandler)", R"(@="")"}}, true}, // names no class to judge
    // A quoted program with a quoted argument is cut as the platform starts it.
    {".quotedcmd", {{std::string(OpenCommand), R"(@="\"C:\\Program Files\\App\\app.exe\" \"%1\"")"}}, true},
    {".shellext", {{R"(\ShellEx\{BB2E617C-0920-11D1-9A0B-00C04FC2D6C1})", GoneClassLine}}, true},
    // Any one thing that vouches keeps the key: the open command works though the info-tip
    // handler's class is gone.
    {".staleinfotip",
     {{std::string(InfoTip), GoneClassLine}, {std::string(OpenCommand), R"(@="notepad.exe %1")"}},
     true},
    {".unknownvar", {{std::string(OpenCommand), R"(@=str(2):"%KVUNKNOWN%\\app.exe %1")"}}, true},
    {".varcmd", {{std::string(OpenCommand), R"(@=str(2):"%SystemRoot%\\system32\\notepad.exe %1")"}}, true},
};

std::string hiveKeyLine(std::string path)
{
    std::string line = "[Software\\\\Classes\\\\";
    for (const char c : path)
        line += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return line + "]\n";
}

std::string hiveText()
{
    std::string text = hiveKeyLine("CLSID\\" + std::string(LiveHandler)) + "@=\"Live handler\"\n";
    text += hiveKeyLine("nodot") + "\n"; // not an extension: never examined
    for (const auto& extension : Extensions)
        for (const auto& section : extension.sections)
            text += hiveKeyLine(extension.name + section.subkey) + section.values + "\n";
    return text;
}

std::vector<std::string> expectedRemovals()
{
    std::vector<std::string> removed;
    for (const auto& extension : Extensions)
        if (!extension.stays)
            removed.push_back("HKEY_CLASSES_ROOT\\" + extension.name);
    return removed;
}

class FileTypePhaseTest : public ::testing::Test {
protected:
    FileTypePhaseTest()
    {
        world.machine.systemReg(hiveText())
            .file(R"(C:\Program Files\App\app.exe)")
            .file(R"(C:\windows\system32\notepad.exe)")
            .file(std::string(kestrova::testing::ExceptionListPath), "[Extension]\r\n.EXCEPTED=1\r\n.mdb=1\r\n")
            .drive('n', "network");
    }

    void runPhase(cleaner::CleaningOptions options = {})
    {
        world.open(options);
        cleaner::FileTypePhase().run(world.context());
    }


    CleanerWorld world;
};

TEST_F(FileTypePhaseTest, RemovesTheExtensionsThatNothingVouchesForAndAsksNothing)
{
    runPhase();
    EXPECT_EQ(world.view.removed, expectedRemovals());
    for (const auto& extension : Extensions)
        EXPECT_EQ(world.hasKey(RegRoot::ClassesRoot, extension.name), extension.stays) << extension.name;
    EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, "nodot"));
    EXPECT_FALSE(world.hasKey(RegRoot::ClassesRoot, R"(.deadcmd\ShellNew\Config)"));
    EXPECT_TRUE(world.ui.shown.empty());
}

TEST_F(FileTypePhaseTest, ShowsEveryExtensionKeyItLooksAt)
{
    runPhase();
    const auto shows = [&](std::string_view key) {
        const std::string label = "Scanning Registry Key: \rHKEY_CLASSES_ROOT\\ " + std::string(key);
        return std::find(world.view.progress.begin(), world.view.progress.end(), label) != world.view.progress.end();
    };
    EXPECT_TRUE(shows(".bound"));
    EXPECT_TRUE(shows(".excepted"));
    EXPECT_TRUE(shows(".emptydefault"));
    EXPECT_FALSE(shows("nodot"));
    EXPECT_FALSE(shows("CLSID"));
}

TEST_F(FileTypePhaseTest, TheUndoFileRestoresEveryRemovedKeyWithItsSubtree)
{
    world.open();
    kestrova::testing::expectUndoRestores(world, "HKEY_CLASSES_ROOT", [&] {
        cleaner::FileTypePhase().run(world.context());
        EXPECT_TRUE(world.undoFileStarted);
    });
}

TEST_F(FileTypePhaseTest, APreviewNamesTheSameRemovalsAndWritesNothing)
{
    runPhase({.dryRun = true});
    EXPECT_EQ(world.view.removed, expectedRemovals());
    kestrova::testing::expectNoUndoWritten(world);
}

TEST_F(FileTypePhaseTest, EachRemovalSaysWhatTheKeyNamedAndWhyItIsDead)
{
    namespace why = cleaner::removalWhy;
    struct Expected {
        std::string_view extension;
        std::string_view named;
        std::string_view why;
    };
    // In the order of the walk: a dead open command names its command line; a key without one
    // names the text of its default value.
    const std::vector<Expected> expected = {
        {".ctdeadcmd", R"(C:\Gone\gone.exe %1)", why::MissingFile},
        {".deadcmd", R"(C:\Gone\gone.exe %1)", why::MissingFile},
        {".deadinfotip", "", why::NoFileType},
        {".deadpersist", "", why::NoFileType},
        {".empty", "", why::NoFileType},
        {".emptydefault", "", why::NoFileType},
        {".netcmd", R"(N:\apps\gone.exe %1)", why::NotOnLocalDrive},
        {".onechar", "x", why::NoFileType},
        {".openwithgone", "", why::NoFileType},
    };
    runPhase({.dryRun = true});
    ASSERT_EQ(world.view.reasons.size(), expected.size());
    ASSERT_EQ(world.view.removed, expectedRemovals());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(world.view.removed[i], "HKEY_CLASSES_ROOT\\" + std::string(expected[i].extension));
        EXPECT_EQ(world.view.reasons[i].named, expected[i].named) << expected[i].extension;
        EXPECT_EQ(world.view.reasons[i].why, expected[i].why) << expected[i].extension;
    }
}

} // namespace
