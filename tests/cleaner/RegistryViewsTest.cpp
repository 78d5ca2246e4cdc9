// The scans on the machines users have: a 64-bit prefix with its two registry views, each read
// with the file-system view of its programs, recorded from real Wine output; a 32-bit prefix
// with its one view; and the run-once-per-view unit itself.
#include "cleaner/AppPathPhase.h"
#include "cleaner/ClassKeyPhase.h"
#include "cleaner/CleaningRun.h"
#include "cleaner/EachRegistryView.h"
#include "cleaner/FileTypePhase.h"
#include "cleaner/InterfacePhase.h"
#include "cleaner/ProgIdPhase.h"
#include "cleaner/RegistryView.h"
#include "cleaner/SystemFileListPhase.h"
#include "cleaner/TypeLibraryPhase.h"

#include "CleanerWorld.h"
#include "UndoImport.h"
#include "support/RecordedPrefix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace kestrova;
using cleaner::RegistryView;
using kestrova::testing::CleanerWorld;
using kestrova::testing::RecordedEntries;
using system::RegRoot;
namespace fs = std::filesystem;

namespace {

// Every scan of a run, each in every view, the font list judged against the given Wine font
// folders (the registration pass runs programs and has no place here).
std::vector<std::unique_ptr<cleaner::CleaningPhase>> scansInEachView(std::vector<fs::path> wineFontFolders)
{
    std::vector<std::unique_ptr<cleaner::CleaningPhase>> scans;
    scans.push_back(std::make_unique<cleaner::FileTypePhase>());
    scans.push_back(std::make_unique<cleaner::ClassKeyPhase>());
    scans.push_back(std::make_unique<cleaner::AppPathPhase>());
    scans.push_back(std::make_unique<cleaner::SystemFileListPhase>(std::move(wineFontFolders)));
    scans.push_back(std::make_unique<cleaner::InterfacePhase>());
    scans.push_back(std::make_unique<cleaner::TypeLibraryPhase>());
    scans.push_back(std::make_unique<cleaner::ProgIdPhase>());
    for (auto& scan : scans)
        scan = std::make_unique<cleaner::EachRegistryView>(std::move(scan));
    return scans;
}

void runScans(CleanerWorld& world, std::vector<fs::path> wineFontFolders = {})
{
    cleaner::CleaningRun run(world.services(), world.opened(), world.view, world.ui, world.clock, world.options,
                             std::string(kestrova::testing::CleanerAppDir));
    run.usePhases(scansInEachView(std::move(wineFontFolders)));
    bool undoFileFiled = false;
    run.run({world.undoFileStarted, undoFileFiled}, false);
}

std::vector<std::string> sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> plantedDead()
{
    const auto& dead = kestrova::testing::plantedDeadEntries();
    return sorted({dead.begin(), dead.end()});
}

class RecordedPrefixTest : public ::testing::Test {
  protected:
    void layOut(RecordedEntries entries)
    {
        kestrova::testing::layOutRecordedPrefix(world.machine.folder(), entries);
        world.machine.file(R"(C:\Program Files\NT Kestrova\Readme.txt)");
    }

    CleanerWorld world;
};

TEST_F(RecordedPrefixTest, APreviewFindsTheDeadEntriesOfBothViewsAndNoLiveOne)
{
    layOut(RecordedEntries::Planted);
    world.open({.dryRun = true, .pauses = false});
    runScans(world);
    EXPECT_EQ(sorted(world.view.removed), plantedDead());
    kestrova::testing::expectNoUndoWritten(world);
}

TEST_F(RecordedPrefixTest, ACleaningKeepsTheLiveEntriesOfBothViews)
{
    layOut(RecordedEntries::Planted);
    world.open({.pauses = false});
    runScans(world);
    EXPECT_EQ(sorted(world.view.removed), plantedDead());
    const struct {
        RegRoot root;
        std::string_view key;
        std::string_view value; // "" for the key itself
    } live[] = {
        {RegRoot::ClassesRoot, R"(CLSID\{6B5F0002-0000-4000-8000-000000000064})", ""},
        // system32 read by a 32-bit program: the file is in syswow64.
        {RegRoot::ClassesRoot, R"(Wow6432Node\CLSID\{6B5F0002-0000-4000-8000-000000000032})", ""},
        {RegRoot::ClassesRoot, R"(Wow6432Node\.kvviewslive32)", ""},
        // %ProgramFiles% of a 32-bit program is the x86 folder.
        {RegRoot::ClassesRoot, R"(Wow6432Node\CLSID\{6B5F0006-0000-4000-8000-000000000032})", ""},
        // Shared keys: a system32 file counts in either system folder.
        {RegRoot::LocalMachine, R"(Software\Microsoft\Windows\CurrentVersion\App Paths\kvviews32.exe)", ""},
        {RegRoot::LocalMachine, R"(Software\Microsoft\Windows\CurrentVersion\App Paths\kvviewsnsis.exe)", ""},
        {RegRoot::ClassesRoot, R"(Typelib\{6B5F0004-0000-4000-8000-000000000032})", ""},
        // A 64-bit library alone.
        {RegRoot::ClassesRoot, R"(Typelib\{6B5F0004-0000-4000-8000-000000000064})", ""},
        {RegRoot::LocalMachine, R"(Software\Wow6432Node\Microsoft\Windows\CurrentVersion\SharedDLLs)",
         R"(C:\windows\system32\kvviews-live32.dll)"},
    };
    for (const auto& entry : live) {
        const bool kept = entry.value.empty() ? world.hasKey(entry.root, entry.key)
                                              : world.hasValue(entry.root, entry.key, entry.value);
        EXPECT_TRUE(kept) << entry.key << " " << entry.value;
    }
}

TEST_F(RecordedPrefixTest, TheUndoFileGivesBackBothViewsExactly)
{
    layOut(RecordedEntries::Planted);
    world.open({.pauses = false});
    const std::string before = kestrova::testing::exportedKey(world, "HKEY_LOCAL_MACHINE");
    runScans(world);
    ASSERT_EQ(sorted(world.view.removed), plantedDead());
    ASSERT_NE(kestrova::testing::exportedKey(world, "HKEY_LOCAL_MACHINE"), before);
    kestrova::testing::importUndoFile(world);
    EXPECT_EQ(kestrova::testing::exportedKey(world, "HKEY_LOCAL_MACHINE"), before);
}

// The document types an NSIS installer wrote in both views, after its uninstaller deleted some of
// the program's files (tests/data/progids): the types whose files are all gone go, with the class
// whose server went too; a type whose class lives on, or that the exception list names, stays;
// the extensions bound to a type that is gone lose the binding, or go when nothing else holds them.
TEST_F(RecordedPrefixTest, TheDocumentTypesOfAnUninstalledProgramGoInBothViews)
{
    const auto removedIn = [](std::string_view classes, std::string_view bits) {
        const std::string root = "HKEY_CLASSES_ROOT\\" + std::string(classes);
        const std::string b(bits);
        return std::vector<std::string>{
            root + "CLSID\\{6B5F0102-0000-4000-8000-0000000000" + b + "}",
            root + "KvProgDeadClass" + b + ".Control",
            root + "KvProgGone" + b + ".Document",
            root + ".kvgone" + b + " value ",
            root + ".kvorphan" + b,
            root + ".kvshared" + b + " value ",
        };
    };
    std::vector<std::string> expected = removedIn("", "64");
    for (auto& entry : removedIn("Wow6432Node\\", "32"))
        expected.push_back(std::move(entry));

    layOut(RecordedEntries::FreshOnly);
    kestrova::testing::addRecordedProgIdInstall(world.machine.folder());
    world.open({.pauses = false});
    const std::string before = kestrova::testing::exportedKey(world, "HKEY_LOCAL_MACHINE");
    runScans(world);
    EXPECT_EQ(sorted(world.view.removed), sorted(expected));
    for (const char* kept : {"KvProgLive64.Document", "KvProgClass64.Control", "Wow6432Node\\KvProgLive32.Document",
                             "Wow6432Node\\KvProgClass32.Control"})
        EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, kept)) << kept;
    EXPECT_EQ(world.registry().GetRegValue(R"(Wow6432Node\.kvlive32)", "", RegRoot::ClassesRoot),
              "KvProgLive32.Document");
    EXPECT_TRUE(world.hasValue(RegRoot::ClassesRoot, ".kvgone64", "Content Type"));

    kestrova::testing::importUndoFile(world);
    EXPECT_EQ(kestrova::testing::exportedKey(world, "HKEY_LOCAL_MACHINE"), before);
}

TEST_F(RecordedPrefixTest, ADocumentTypeOnTheExceptionListStaysWithItsExtensions)
{
    layOut(RecordedEntries::FreshOnly);
    kestrova::testing::addRecordedProgIdInstall(world.machine.folder());
    world.machine.file(kestrova::testing::ExceptionListPath,
                       "[ProgIDs]\r\nKvProgGone64.Document=1\r\nKvProgGone32.Document=1\r\n");
    world.open({.dryRun = true, .pauses = false});
    runScans(world);
    for (const char* kept : {"KvProgGone64.Document", "Wow6432Node\\KvProgGone32.Document"})
        EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, kept)) << kept;
    EXPECT_EQ(world.registry().GetRegValue(".kvshared64", "", RegRoot::ClassesRoot), "KvProgGone64.Document");
    // Bound to a type that was never there: the exception of another type does not hold it.
    EXPECT_FALSE(world.hasKey(RegRoot::ClassesRoot, ".kvorphan64"));
}

// A fresh prefix of Debian's wine, on a host without Wine's font package, with a package that
// lacks some of the fonts the prefix names (serife.fon), and with one that has them all.
TEST_F(RecordedPrefixTest, AFreshPrefixShowsNoErrorWhateverFontsTheHostHas)
{
    layOut(RecordedEntries::FreshOnly);
    const kestrova::testing::TempFolder fonts;
    const fs::path partial = fonts.path() / "partial";
    const fs::path complete = fonts.path() / "complete";
    fs::create_directories(partial);
    fs::create_directories(complete);
    for (const char* font : {"coure.fon", "tahoma.ttf", "marlett.ttf"})
        std::ofstream(partial / font) << 'x';
    for (const char* font : {"coure.fon", "sserife.fon", "serife.fon", "smalle.fon", "tahoma.ttf"})
        std::ofstream(complete / font) << 'x';
    const struct {
        const char* host;
        std::vector<fs::path> folders;
    } hosts[] = {{"no font package", {}}, {"a package without serife.fon", {partial}}, {"every font", {complete}}};
    for (const auto& host : hosts) {
        CleanerWorld fresh;
        kestrova::testing::layOutRecordedPrefix(fresh.machine.folder(), RecordedEntries::FreshOnly);
        fresh.open({.dryRun = true, .pauses = false});
        runScans(fresh, host.folders);
        EXPECT_EQ(fresh.view.removed, std::vector<std::string>{}) << host.host;
        EXPECT_EQ(fresh.shownTexts().back(), cleaner::NothingFoundText) << host.host;
    }
}

// A 32-bit prefix has one view: its system32 holds its 32-bit files, nothing is redirected, and
// keys below Wow6432Node (left from another machine) are none of its views.
TEST(ThirtyTwoBitPrefixTest, ScansOneViewWhoseSystemFolderHoldsItsFiles)
{
    CleanerWorld world;
    world.machine.systemReg(R"([Software\\Classes\\CLSID\\{Here}\\InprocServer32]
@="C:\\windows\\system32\\here32.dll"
[Software\\Classes\\CLSID\\{OnlyInWow}\\InprocServer32]
@="C:\\windows\\system32\\wowonly.dll"
[Software\\Classes\\Wow6432Node\\CLSID\\{Other}\\InprocServer32]
@="C:\\windows\\system32\\gone.dll"
[Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs]
"C:\\windows\\system32\\gone.dll"=dword:00000001
[Software\\Classes\\Typelib\\{Lib}\\1.0\\0\\win32]
@="C:\\windows\\system32\\wowonly.tlb"
)")
        .file(R"(C:\windows\system32\here32.dll)")
        .file(R"(C:\windows\syswow64\wowonly.dll)")
        .file(R"(C:\windows\syswow64\wowonly.tlb)")
        .file(R"(C:\Program Files\NT Kestrova\Readme.txt)");
    // Made from a 64-bit machine the way a 32-bit one differs: its hive's architecture line.
    const fs::path hive = world.machine.folder() / "system.reg";
    std::string text = kestrova::testing::readHostFile(hive);
    text.replace(text.find("#arch=win64"), 11, "#arch=win32");
    std::ofstream(hive, std::ios::binary | std::ios::trunc) << text;

    world.open({.dryRun = true, .pauses = false});
    runScans(world);
    EXPECT_EQ(sorted(world.view.removed), sorted({R"(HKEY_CLASSES_ROOT\CLSID\{OnlyInWow})",
                                                  R"(HKEY_CLASSES_ROOT\Typelib\{Lib})"}));
}

// Which program wrote an expandable value in a key both views share cannot be known: its
// variables are read as either kind of program reads them.
TEST(SharedKeyTest, AnExpandableValueCountsWithThe32BitProgramFoldersToo)
{
    CleanerWorld world;
    world.machine.systemReg(kestrova::testing::sharedViewLinks() + R"hive(
[Software\\Microsoft\\Windows\\CurrentVersion]
"ProgramFilesDir (x86)"="C:\\Program Files (x86)"
[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\live32.exe]
@=str(2):"%ProgramFiles%\\App32\\live32.exe"
[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\gone.exe]
@=str(2):"%ProgramFiles%\\Gone\\gone.exe"
[Software\\Classes\\Typelib\\{Live32}\\1.0\\0\\win32]
@=str(2):"%ProgramFiles%\\App32\\lib.tlb"
[Software\\Classes\\Typelib\\{Gone}\\1.0\\0\\win32]
@=str(2):"%ProgramFiles%\\Gone\\lib.tlb"
)hive")
        .file(R"(C:\Program Files (x86)\App32\live32.exe)")
        .file(R"(C:\Program Files (x86)\App32\lib.tlb)");
    world.open();
    cleaner::EachRegistryView(std::make_unique<cleaner::AppPathPhase>()).run(world.context());
    cleaner::EachRegistryView(std::make_unique<cleaner::TypeLibraryPhase>()).run(world.context());
    EXPECT_EQ(world.view.removed,
              (std::vector<std::string>{
                  R"(HKEY_LOCAL_MACHINE\Software\Microsoft\windows\CurrentVersion\App Paths\gone.exe)",
                  R"(HKEY_CLASSES_ROOT\Typelib\{Gone})"}));
    // The own view's reading is in force again after the look through the other.
    EXPECT_EQ(world.registry().GetRegValue(R"(Software\Microsoft\Windows\CurrentVersion)", "ProgramFilesPath",
                                           RegRoot::LocalMachine),
              R"(C:\Program Files)");
}

// The file-system view follows the registry view: the same value names another file in each.
TEST(RegistryViewTest, PlacesEveryKeyInItsView)
{
    const RegistryView wow = RegistryView::wow32();
    const RegistryView own = RegistryView::own(true);
    const struct {
        RegRoot root;
        std::string_view own;
        std::optional<std::string_view> inWow; // none: the 32-bit view has no key of its own there
    } cases[] = {
        {RegRoot::ClassesRoot, "CLSID", R"(Wow6432Node\CLSID)"},
        {RegRoot::ClassesRoot, "", "Wow6432Node"},
        {RegRoot::LocalMachine, R"(Software\Classes\Interface)", R"(Software\Classes\Wow6432Node\Interface)"},
        {RegRoot::LocalMachine, R"(SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs)",
         R"(Software\Wow6432Node\Microsoft\Windows\CurrentVersion\SharedDLLs)"},
        {RegRoot::LocalMachine, "Software", R"(Software\Wow6432Node)"},
        {RegRoot::LocalMachine, R"(Softwares\Other)", std::nullopt},
        {RegRoot::LocalMachine, R"(System\CurrentControlSet\Control\Session Manager\KnownDLLs)", std::nullopt},
        {RegRoot::CurrentUser, R"(Software\Classes\.txt)", R"(Software\Classes\Wow6432Node\.txt)"},
        {RegRoot::CurrentUser, R"(Software\Microsoft\Windows\CurrentVersion\Run)", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(own.keyPath(c.root, c.own), std::string(c.own)) << c.own;
        const auto inWow = wow.keyPath(c.root, c.own);
        EXPECT_EQ(inWow.has_value(), c.inWow.has_value()) << c.own;
        if (inWow && c.inWow) {
            EXPECT_EQ(*inWow, *c.inWow) << c.own;
        }
    }
}

TEST(RegistryViewTest, AKeyLinkedBetweenTheViewsIsScannedOnceThroughBothFileViews)
{
    CleanerWorld world;
    world.machine.systemReg(kestrova::testing::sharedViewLinks() + R"([Software\\Classes\\Wow6432Node\\CLSID\\{A}]
[Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs]
)");
    world.open();
    platform::Registry& registry = world.opened().registry();
    const RegistryView wow = RegistryView::wow32();
    const RegistryView own = RegistryView::own(true);
    const RegistryView alone = RegistryView::own(false);
    const struct {
        RegRoot root;
        std::string_view key;
        bool wowScans;
        cleaner::FileView ownFiles;
        cleaner::FileView wowFiles;
    } cases[] = {
        {RegRoot::ClassesRoot, "CLSID", true, cleaner::FileView::Native, cleaner::FileView::Wow32},
        {RegRoot::ClassesRoot, "Typelib", false, cleaner::FileView::EitherView, cleaner::FileView::EitherView},
        // Below a link as well as the link itself.
        {RegRoot::ClassesRoot, R"(AppID\{B})", false, cleaner::FileView::EitherView, cleaner::FileView::EitherView},
        {RegRoot::LocalMachine, R"(Software\Microsoft\Windows\CurrentVersion\App Paths)", false,
         cleaner::FileView::EitherView, cleaner::FileView::EitherView},
        {RegRoot::LocalMachine, R"(Software\Microsoft\Windows\CurrentVersion\SharedDLLs)", true,
         cleaner::FileView::Native, cleaner::FileView::Wow32},
        {RegRoot::LocalMachine, R"(System\CurrentControlSet\Control\Session Manager\KnownDLLs)", false,
         cleaner::FileView::Native, cleaner::FileView::Wow32},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(own.scans(registry, c.root, c.key)) << c.key;
        EXPECT_EQ(wow.scans(registry, c.root, c.key), c.wowScans) << c.key;
        EXPECT_EQ(own.fileView(registry, c.root, c.key), c.ownFiles) << c.key;
        EXPECT_EQ(wow.fileView(registry, c.root, c.key), c.wowFiles) << c.key;
        // A 32-bit machine shares nothing: it has one view.
        EXPECT_EQ(alone.fileView(registry, c.root, c.key), cleaner::FileView::Native) << c.key;
    }
}

TEST(RegistryViewTest, AMachineHasTheViewsItsHiveNames)
{
    const kestrova::testing::TempFolder folder;
    const struct {
        std::string_view header;
        std::size_t views;
    } cases[] = {{"#arch=win64\n", 2}, {"#arch=win32\n", 1}, {"", 2}};
    for (const auto& c : cases) {
        std::ofstream(folder.path() / "system.reg", std::ios::trunc)
            << "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n" << c.header
            << "\n[Software\\\\A]\n#arch=win32\n";
        const auto views = cleaner::registryViewsOf(folder.path());
        ASSERT_EQ(views.size(), c.views) << c.header;
        EXPECT_FALSE(views.front().is32BitView());
        if (views.size() == 2) {
            EXPECT_TRUE(views.back().is32BitView());
        }
    }
}

// A phase that records the view it ran in, and then fails as the undo file may.
class RecordView final : public cleaner::CleaningPhase {
  public:
    RecordView(std::vector<bool>& seen, bool failInWow) : m_seen(seen), m_failInWow(failInWow) {}
    void run(cleaner::CleaningContext& context) override
    {
        m_seen.push_back(context.registryView.is32BitView());
        if (m_failInWow && context.registryView.is32BitView())
            throw cleaner::UndoFileFailed();
    }

  private:
    std::vector<bool>& m_seen;
    bool m_failInWow;
};

TEST(EachRegistryViewTest, RunsThePhaseInEachViewAndLeavesTheContextAsItFoundIt)
{
    for (const bool fails : {false, true}) {
        CleanerWorld world;
        world.open();
        std::vector<bool> seen;
        cleaner::EachRegistryView each(std::make_unique<RecordView>(seen, fails));
        if (fails) {
            EXPECT_THROW(each.run(world.context()), cleaner::UndoFileFailed);
        } else {
            each.run(world.context());
        }
        EXPECT_EQ(seen, (std::vector<bool>{false, true})) << fails;
        EXPECT_FALSE(world.context().registryView.is32BitView()) << fails;
    }
}

} // namespace
