#include "cleaner/AppPathPhase.h"
#include "cleaner/QuotedPathController.h"

#include "CleanerWorld.h"
#include "UndoImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace kestrova;
using cleaner::QuotedPathButton;
using kestrova::testing::CleanerWorld;
using kestrova::testing::KeyValues;
using kestrova::testing::valuesOf;
using system::Answer;
using system::RegRoot;

namespace {

constexpr std::string_view KeyLinePrefix = R"([Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\)";

std::string keyOf(std::string_view name)
{
    return std::string(cleaner::AppPathsScanKey) + std::string(name);
}
std::string fullKeyOf(std::string_view name)
{
    return "HKEY_LOCAL_MACHINE\\" + keyOf(name);
}
std::string scanningLabel(std::string_view name)
{
    return "Scanning Registry Key: \rHKEY_LOCAL_MACHINE\\ " + keyOf(name);
}

// One program key: its values in the hive's own text, and what the phase must do with it.
struct ProgramKey {
    std::string name;
    std::string values;
    bool stays;
    std::optional<std::string> askedAbout = std::nullopt; // the path shown when the user is asked
    Answer answer = Answer::No;
};

// Keys as a Wine prefix holds them, dead ones, and ones the user must be asked about. The names
// sort in table order, so the questions come in it too.
const std::vector<ProgramKey> ProgramKeys = {
    // A ";"-ended folder list in "Path", and no default value: the program is in the folder.
    {"app.exe", R"("Path"="C:\\Program Files\\App;")", true},
    {"bare.exe", R"(@="bare.exe")", true}, // found in systemDir
    {"cdapp.exe", R"(@="D:\\setup\\cdapp.exe")", false, R"(D:\setup\cdapp.exe)", Answer::Yes},
    {"excepted.exe", R"(@="C:\\Gone\\excepted.exe")", true}, // in section "App Paths"
    {"gone.exe",
     "@=\"C:\\\\Program Files\\\\Gone\\\\gone.exe\"\n\"Path\"=\"C:\\\\Program Files\\\\Gone;\"\n"
     "\"Version\"=dword:00000003\n\"Blob\"=hex:00,ff,10\n\"Env\"=str(2):\"%ProgramFiles%\\\\Gone\"",
     false},
    {"iexplore.exe",
     "@=\"C:\\\\Program Files\\\\Internet Explorer\\\\iexplore.exe\"\n"
     "\"Path\"=\"C:\\\\Program Files\\\\Internet Explorer;\"",
     true},
    {"lost.exe", R"("Path"="C:\\Gone;")", false},
    {"netapp.exe", R"(@="N:\\apps\\netapp.exe")", true, R"(N:\apps\netapp.exe)", Answer::No},
    // No default value, and the only folder out of reach: asked about too.
    {"netlist.exe", R"("Path"="N:\\apps;")", true, R"(N:\apps\netlist.exe)", Answer::No},
    {"nothing.exe", "", false}, // no program anywhere
    {"quoted.exe", R"(@="\"C:\\Program Files\\App\\app.exe\"")", true},
    {"quotedargs.exe", R"(@="\"C:\\Program Files\\App\\app.exe\" /embedding")", true},
    {"tool.exe", R"(@="%ToolHome%\\tool.exe")", true}, // a variable the machine does not define
    {"wordpad.exe", R"(@=str(2):"%ProgramFiles%\\Windows NT\\Accessories\\wordpad.exe")", true},
};

constexpr std::string_view GoneSubkey =
    R"([Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\gone.exe\\SupportedProtocols] 1
"http"=""
)";

class AppPathPhaseTest : public ::testing::Test {
  protected:
    AppPathPhaseTest()
    {
        world.machine.file(R"(C:\Program Files\App\app.exe)")
            .file(R"(C:\Program Files\Internet Explorer\iexplore.exe)")
            .file(R"(C:\Program Files\Windows NT\Accessories\wordpad.exe)")
            .file(R"(C:\windows\system32\bare.exe)")
            .file(std::string(kestrova::testing::ExceptionListPath), "[App Paths]\r\nEXCEPTED.EXE=0\r\n")
            .drive('n', "network")
            .drive('d', "cdrom");
    }

    void layOut(const std::vector<ProgramKey>& keys)
    {
        std::string body;
        for (const auto& key : keys)
            body += std::string(KeyLinePrefix) + key.name + "] 1\n" + key.values + "\n\n";
        world.machine.systemReg(body);
    }

    void runPhase(cleaner::CleaningOptions options = {})
    {
        world.open(options);
        cleaner::AppPathPhase().run(world.context());
    }

    std::vector<std::string> removedKeys(const std::vector<ProgramKey>& keys) const
    {
        std::vector<std::string> removed;
        for (const auto& key : keys)
            if (!key.stays)
                removed.push_back(fullKeyOf(key.name));
        return removed;
    }

    CleanerWorld world;
};

TEST_F(AppPathPhaseTest, KeepsRemovesAndAsksAsTheTableSays)
{
    layOut(ProgramKeys);
    for (const auto& key : ProgramKeys)
        if (key.askedAbout)
            world.ui.answers.push_back(key.answer);
    runPhase();

    std::vector<std::string> expectedQuestions;
    for (const auto& key : ProgramKeys) {
        EXPECT_EQ(world.hasKey(RegRoot::LocalMachine, keyOf(key.name)), key.stays) << key.name;
        if (key.askedAbout)
            expectedQuestions.push_back(std::string(cleaner::RemoveOutOfReachProgramQuestion) + "\r" + *key.askedAbout);
        // Every key is examined once, also the one that moves into a removed key's place; the
        // excepted one never.
        const auto shown = std::count(world.view.progress.begin(), world.view.progress.end(), scanningLabel(key.name));
        EXPECT_EQ(shown, key.name == "excepted.exe" ? 0 : 1) << key.name;
    }
    EXPECT_EQ(world.shownTexts(), expectedQuestions);
    EXPECT_EQ(world.view.removed, removedKeys(ProgramKeys));
    EXPECT_TRUE(world.view.quotedShown.empty());
}

TEST_F(AppPathPhaseTest, TheUndoFileRestoresRemovedKeysWhole)
{
    layOut(ProgramKeys);
    world.machine.systemReg(GoneSubkey);
    world.ui.answers = {Answer::Yes, Answer::No};
    world.open();
    platform::Registry& registry = world.opened().registry();
    std::vector<std::string> removedPaths{keyOf("gone.exe") + "\\SupportedProtocols"};
    for (const auto& key : ProgramKeys)
        if (!key.stays)
            removedPaths.push_back(keyOf(key.name));
    std::vector<std::optional<KeyValues>> before;
    for (const auto& path : removedPaths)
        before.push_back(valuesOf(registry, platform::HKEY_LOCAL_MACHINE, path));

    cleaner::AppPathPhase().run(world.context());
    ASSERT_FALSE(world.hasKey(RegRoot::LocalMachine, keyOf("gone.exe")));
    EXPECT_TRUE(world.undoFileStarted);
    kestrova::testing::importUndoFile(world);

    for (std::size_t i = 0; i < removedPaths.size(); ++i) {
        ASSERT_TRUE(before[i]) << removedPaths[i];
        EXPECT_EQ(valuesOf(registry, platform::HKEY_LOCAL_MACHINE, removedPaths[i]), before[i]) << removedPaths[i];
    }
    // Every value, not only the program and its folder.
    EXPECT_EQ(valuesOf(registry, platform::HKEY_LOCAL_MACHINE, keyOf("gone.exe"))->size(), 5u);
}

TEST_F(AppPathPhaseTest, APreviewRemovesInMemoryOnlyAndWritesNothing)
{
    layOut(ProgramKeys);
    world.ui.answers = {Answer::Yes, Answer::No};
    const std::string hiveBefore = kestrova::testing::readHostFile(world.machine.folder() / "system.reg");
    runPhase({.dryRun = true});

    EXPECT_EQ(world.view.removed, removedKeys(ProgramKeys));
    EXPECT_FALSE(world.hasKey(RegRoot::LocalMachine, keyOf("gone.exe")));
    EXPECT_FALSE(world.undoFileStarted);
    EXPECT_FALSE(std::filesystem::exists(world.machine.hostPath(kestrova::testing::UndoFilePath)));
    EXPECT_EQ(kestrova::testing::readHostFile(world.machine.folder() / "system.reg"), hiveBefore);
}

// A value that still begins with a quotation mark after one pair is dropped: the user repairs
// it, passes the key over for this run, or leaves it as it is.
TEST_F(AppPathPhaseTest, TheQuotedPathDialogRepairsOrPassesOverAKey)
{
    const auto doublyQuoted = [](std::string_view name) {
        return "@=\"\\\"\\\"C:\\\\Gone\\\\" + std::string(name) + "\\\"\\\"\"";
    };
    const std::vector<ProgramKey> keys = {
        {"fixed.exe", doublyQuoted("fixed.exe"), true},
        {"passed.exe", doublyQuoted("passed.exe"), true},
        {"unedited.exe", doublyQuoted("unedited.exe"), false},
    };
    layOut(keys);
    world.view.quotedAnswers = {
        {QuotedPathButton::SaveAndVerify, R"(C:\Program Files\App\app.exe)"},
        {QuotedPathButton::AddToExceptions, R"("C:\Gone\passed.exe")"},
        {QuotedPathButton::SaveAndVerify, R"("C:\Gone\unedited.exe")"},
    };
    world.open();
    platform::Registry& registry = world.opened().registry();
    const auto fixedBefore = valuesOf(registry, platform::HKEY_LOCAL_MACHINE, keyOf("fixed.exe"));
    const auto uneditedBefore = valuesOf(registry, platform::HKEY_LOCAL_MACHINE, keyOf("unedited.exe"));
    world.services().scan.inClassScan = true; // as the class key phase leaves it
    cleaner::AppPathPhase().run(world.context());

    ASSERT_EQ(world.view.quotedShown.size(), 3u);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(world.view.quotedShown[i].value, "\"C:\\Gone\\" + keys[i].name + "\"");
        EXPECT_EQ(world.view.quotedShown[i].exceptionButtonCaption, cleaner::DoNotVerifyCaption);
        EXPECT_EQ(world.hasKey(RegRoot::LocalMachine, keyOf(keys[i].name)), keys[i].stays) << keys[i].name;
    }
    // The repaired value is verified as saved, and kept with the string type.
    EXPECT_EQ(world.registry().GetRegValue(keyOf("fixed.exe"), "", RegRoot::LocalMachine),
              R"(C:\Program Files\App\app.exe)");
    EXPECT_TRUE(world.registry().regIsString && !world.registry().regIsExpand);
    // Passed over for this run only: no exception entry in any section.
    EXPECT_EQ(world.registry().GetRegValue(keyOf("passed.exe"), "", RegRoot::LocalMachine),
              R"(""C:\Gone\passed.exe"")");
    for (const auto section :
         {cleaner::ExceptionSection::ClassKey, cleaner::ExceptionSection::AppPaths, cleaner::ExceptionSection::TypeLib})
        EXPECT_EQ(world.exceptions().value(section, "passed.exe"), "");
    EXPECT_EQ(world.view.removed, std::vector<std::string>{fullKeyOf("unedited.exe")});

    // Undoing puts back the value before the repair and the removed key.
    kestrova::testing::importUndoFile(world);
    EXPECT_EQ(valuesOf(registry, platform::HKEY_LOCAL_MACHINE, keyOf("fixed.exe")), fixedBefore);
    EXPECT_EQ(valuesOf(registry, platform::HKEY_LOCAL_MACHINE, keyOf("unedited.exe")), uneditedBefore);
}

} // namespace
