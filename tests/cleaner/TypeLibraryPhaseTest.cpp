#include "cleaner/TypeLibraryPhase.h"

#include "CleanerWorld.h"
#include "UndoImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace kestrova;
using system::Answer;
using system::RegRoot;
using kestrova::testing::CleanerWorld;

namespace {

// One key below the library and the default value line it holds in the hive's own text.
struct Entry {
    std::string subkey;
    std::string value;
};

// A type library as the hive holds it, what the phase must do with it, and the file the user is
// asked about, with the answer given.
struct Library {
    std::string name;
    std::vector<Entry> entries;
    bool stays;
    std::optional<std::string> askedAbout = std::nullopt;
    Answer answer = Answer::No;
};

std::string library(int number)
{
    return "{0D1C1A55-2000-4000-8000-0000000000" + std::string(number < 10 ? "0" : "") + std::to_string(number) + "}";
}

constexpr std::string_view GoneFile = R"(@="C:\\Gone\\gone.tlb")";
constexpr std::string_view LiveFile = R"(@="C:\\Program Files\\App\\app.tlb")";

// The names sort in table order, which is the order the phase meets them in.
const std::vector<Library> Libraries = {
    // As a clean prefix holds it: a resource index after the file.
    {library(1),
     {{R"(1.0\0\win32)", R"(@="C:\\windows\\system32\\stdole2.tlb\\3")"},
      {R"(1.0\0\win64)", R"(@="C:\\windows\\system32\\stdole2.tlb\\3")"},
      {R"(1.0\FLAGS)", R"(@="0")"},
      {R"(1.0\HELPDIR)", R"(@="C:\\windows\\system32")"}},
     true},
    {library(2), {{R"(2.0\0\win32)", R"(@="vbscript.dll\\2")"}}, true}, // found in systemDir
    // Removed with every version, locale and file entry; the next library moves into its place
    // and is examined too.
    {library(3),
     {{R"(1.0\0\win32)", std::string(GoneFile)},
      {R"(1.0\0\win16)", R"(@="C:\\Gone\\gone16.tlb")"},
      {R"(1.0\FLAGS)", R"(@="0")"},
      {R"(1.0\HELPDIR)", R"(@="C:\\Gone")"},
      {R"(2.0\0\win32)", std::string(GoneFile)}},
     false},
    // The lowest locale is searched first, whatever the version: 2.0\0 is judged first, and its
    // file is gone; yet the library stays, because another version still has its file.
    {library(4), {{R"(1.0\9\win32)", std::string(LiveFile)}, {R"(2.0\0\win32)", std::string(GoneFile)}}, true},
    // Then the lowest major, then the lowest minor version: 1.0 decides.
    {library(5),
     {{R"(1.1\0\win32)", std::string(GoneFile)},
      {R"(1.0\0\win32)", std::string(LiveFile)},
      {R"(2.0\0\win32)", std::string(GoneFile)}},
     true},
    // Versions and locales outside the search are not judged.
    {library(6),
     {{R"(10.0\0\win32)", std::string(GoneFile)},
      {R"(1.a\0\win32)", std::string(GoneFile)},
      {R"(0.9\0\win32)", std::string(GoneFile)},
      {R"(1.0\409\win32)", std::string(GoneFile)}},
     true},
    {library(7), {{R"(1.0\0\win64)", std::string(GoneFile)}}, false}, // a 64-bit file is judged as well
    {library(8), {{R"(1.0\0\win32)", std::string(GoneFile)}}, true}, // in section "TypeLib"
    // Out of reach: asked about whether the file is there or not.
    {library(9), {{R"(1.0\0\win32)", R"(@="N:\\libs\\there.tlb")"}}, true, R"(N:\libs\there.tlb)", Answer::Yes},
    {library(10), {{R"(1.0\0\Win32)", R"(@="\\\\server\\share\\lib.tlb")"}}, false, R"(\\server\share\lib.tlb)"},
    {library(11), {{R"(1.0\0\win32)", R"(@=str(2):"%KVUNKNOWN%\\lib.tlb")"}}, true}, // cannot be judged
    // A 64-bit file that lives keeps the library whose 32-bit file is gone, and a 64-bit library
    // alone is kept by its file.
    {library(12), {{R"(1.0\0\win32)", std::string(GoneFile)}, {R"(1.0\0\win64)", std::string(LiveFile)}}, true},
    {library(13), {{R"(1.0\0\win64)", std::string(LiveFile)}}, true},
    // The key is shared by both views of the 64-bit machine: a 32-bit program's system32 file is
    // in syswow64. A 64-bit program finds its files where they are named.
    {library(14), {{R"(1.0\0\win32)", R"(@="C:\\windows\\system32\\wowonly.tlb")"}}, true},
    {library(15), {{R"(1.0\0\win64)", R"(@="C:\\windows\\system32\\wowonly.tlb")"}}, false},
    // The first file is gone, but a later version's cannot be judged: it may be there, so the
    // library stays.
    {library(16),
     {{R"(1.0\0\win32)", std::string(GoneFile)}, {R"(2.0\0\win32)", R"(@=str(2):"%KVUNKNOWN%\\x.tlb")"}},
     true},
};

std::string keyOf(const std::string& name) { return "Typelib\\" + name; }

std::string hiveKeyLine(const std::string& path)
{
    std::string line = "[Software\\\\Classes\\\\";
    for (const char c : path)
        line += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return line + "]\n";
}

std::string hiveText()
{
    std::string text;
    for (const auto& lib : Libraries)
        for (const auto& entry : lib.entries)
            text += hiveKeyLine(keyOf(lib.name) + "\\" + entry.subkey) + entry.value + "\n\n";
    return text;
}

std::vector<std::string> expectedRemovals()
{
    std::vector<std::string> removed;
    for (const auto& lib : Libraries)
        if (!lib.stays)
            removed.push_back("HKEY_CLASSES_ROOT\\" + keyOf(lib.name));
    return removed;
}

class TypeLibraryPhaseTest : public ::testing::Test {
protected:
    TypeLibraryPhaseTest()
    {
        world.machine.systemReg(hiveText() + kestrova::testing::sharedViewLinks())
            .file(R"(C:\windows\syswow64\wowonly.tlb)")
            .file(R"(C:\windows\system32\stdole2.tlb)")
            .file(R"(C:\windows\system32\vbscript.dll)")
            .file(R"(C:\Program Files\App\app.tlb)")
            // C: is a hard disk, whatever kind of file system holds the test's folder.
            .systemReg("[Software\\\\Wine\\\\Drives]\n\"c:\"=\"hd\"\n")
            .drive('n', "network")
            .file(R"(N:\libs\there.tlb)")
            .file(std::string(kestrova::testing::ExceptionListPath), "[TypeLib]\r\n" + library(8) + "=1\r\n");
    }

    void runPhase(cleaner::CleaningOptions options = {})
    {
        world.open(options);
        answerQuestions();
        // The machine is 64-bit: its own view is the one that scans the shared key.
        world.context().registryView = cleaner::RegistryView::own(true);
        cleaner::TypeLibraryPhase().run(world.context());
    }

    void answerQuestions()
    {
        for (const auto& lib : Libraries)
            if (lib.askedAbout)
                world.ui.answers.push_back(lib.answer);
    }


    bool showed(const std::string& label) const
    {
        return std::find(world.view.progress.begin(), world.view.progress.end(), label) != world.view.progress.end();
    }

    CleanerWorld world;
};

TEST_F(TypeLibraryPhaseTest, RemovesTheLibrariesWhoseFirstFileIsGoneOrLetGo)
{
    runPhase();
    EXPECT_EQ(world.view.removed, expectedRemovals());
    for (const auto& lib : Libraries)
        EXPECT_EQ(world.hasKey(RegRoot::ClassesRoot, keyOf(lib.name)), lib.stays) << lib.name;
    EXPECT_FALSE(world.context().scan().inTypeLibScan);
}

TEST_F(TypeLibraryPhaseTest, AsksWhetherToKeepAFileOutOfReach)
{
    runPhase();
    std::vector<std::string> expected;
    for (const auto& lib : Libraries)
        if (lib.askedAbout)
            expected.push_back(std::string(cleaner::KeepTypeLibraryQuestion) + "\r" + *lib.askedAbout);
    EXPECT_EQ(world.shownTexts(), expected);
    for (const auto& shown : world.ui.shown)
        EXPECT_EQ(shown.buttons, system::Buttons::YesNo);
}

TEST_F(TypeLibraryPhaseTest, ShowsTheLibraryAndTheEntryItJudges)
{
    runPhase();
    const std::string root = "\rHKEY_CLASSES_ROOT\\ ";
    EXPECT_TRUE(showed("Scanning RegistryKey: " + root + keyOf(library(1))));
    EXPECT_TRUE(showed("Scanning Registry Key: " + root + keyOf(library(4)) + R"(\2.0\0\win32)"));
    EXPECT_TRUE(showed("Scanning Registry Key: " + root + keyOf(library(6)) + R"(\1.0\HELPDIR)"));
    // An excepted library is only named.
    EXPECT_TRUE(showed("Scanning RegistryKey: " + root + keyOf(library(8))));
    EXPECT_FALSE(showed("Scanning Registry Key: " + root + keyOf(library(8)) + R"(\1.0\0\win32)"));
}

TEST_F(TypeLibraryPhaseTest, TheUndoFileRestoresEveryRemovedLibraryWithAllItsVersions)
{
    world.open();
    answerQuestions();
    kestrova::testing::expectUndoRestores(world, "HKEY_CLASSES_ROOT\\Typelib", [&] {
        cleaner::TypeLibraryPhase().run(world.context());
    });
}

TEST_F(TypeLibraryPhaseTest, APreviewNamesTheSameRemovalsAndWritesNothing)
{
    runPhase({.dryRun = true});
    EXPECT_EQ(world.view.removed, expectedRemovals());
    kestrova::testing::expectNoUndoWritten(world);
}

} // namespace
