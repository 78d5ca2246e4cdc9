// Document types (ProgIDs) whose files are all gone, and the extensions bound to types that are
// not there: what the phase removes, what it keeps, what it asks, and that the undo file gives
// everything back.
#include "cleaner/ProgIdPhase.h"

#include "cleaner/ExceptionOffer.h"
#include "cleaner/ProgIdFiles.h"

#include "CleanerWorld.h"
#include "UndoImport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrova;
using kestrova::testing::CleanerWorld;
using system::RegRoot;

namespace {

// Below Software\Classes, in the hive's own text. The keys sort in the order the phase meets
// them, extensions first.
constexpr std::string_view Hive = R"hive(
[Software\\Classes\\.deadbound]
@="Dead.Document"
[Software\\Classes\\.exceptedext]
@="Never.Document"
[Software\\Classes\\.livebound]
@="LiveVerb.Document"
[Software\\Classes\\.onechar]
@="x"
[Software\\Classes\\.openwith]
@="Dead.Document"
[Software\\Classes\\.openwith\\OpenWithProgids]
"LiveVerb.Document"=""
[Software\\Classes\\.orphan]
@="Never.Document"
[Software\\Classes\\.systembinding]
@="Never.Document"
"Content Type"="text/x-never"
[Software\\Classes\\.toauser]
@="User.Document"
[Software\\Classes\\.typed]
@="Dead.Document"
"Content Type"="text/x-dead"
[Software\\Classes\\CLSID\\{6B5F0201-0000-4000-8000-000000000001}\\InprocServer32]
@="C:\\windows\\system32\\live.dll"
[Software\\Classes\\Dead.Document]
@="A document of a program that is gone"
[Software\\Classes\\Dead.Document\\DefaultIcon]
@="C:\\Program Files\\Gone\\gone.exe,0"
[Software\\Classes\\Dead.Document\\shell\\open\\command]
@="\"C:\\Program Files\\Gone\\gone.exe\" \"%1\""
[Software\\Classes\\Delegate.Document\\shell\\open\\command]
@=""
"DelegateExecute"="{6B5F0201-0000-4000-8000-000000000002}"
[Software\\Classes\\Directory\\shell\\gone\\command]
@="C:\\Program Files\\Gone\\gone.exe \"%1\""
[Software\\Classes\\Excepted.Document\\shell\\open\\command]
@="C:\\Program Files\\Gone\\gone.exe \"%1\""
[Software\\Classes\\GoneClass.Control\\CLSID]
@="{6B5F0201-0000-4000-8000-0000000000DD}"
[Software\\Classes\\GoneClass.Control\\DefaultIcon]
@="\"C:\\Program Files\\Gone\\gone.dll\",3"
[Software\\Classes\\LiveClass.Control\\CLSID]
@="{6B5F0201-0000-4000-8000-000000000001}"
[Software\\Classes\\LiveClass.Control\\DefaultIcon]
@="\"C:\\Program Files\\Gone\\gone.dll\",3"
[Software\\Classes\\LiveIcon.Document\\DefaultIcon]
@="C:\\Program Files\\App\\app.exe,-101"
[Software\\Classes\\LiveIcon.Document\\shell\\open\\command]
@="\"C:\\Program Files\\Gone\\gone.exe\" \"%1\""
[Software\\Classes\\LiveVerb.Document\\shell\\edit\\command]
@="notepad.exe %1"
[Software\\Classes\\LiveVerb.Document\\shell\\open\\command]
@="\"C:\\Program Files\\Gone\\gone.exe\" \"%1\""
[Software\\Classes\\Net.Document\\shell\\open\\command]
@="N:\\apps\\net.exe \"%1\""
[Software\\Classes\\NoFiles.Document\\CurVer]
@="NoFiles.Document.1"
[Software\\Classes\\Placeholder.Document\\DefaultIcon]
@="%1"
[Software\\Classes\\Placeholder.Document\\shell\\open\\command]
@="\"%1\" %*"
)hive";

// Every test starts from the same machine: the hive above as the machine's classes, one type among
// the user's own classes, the program files that some commands and icons name, an exception list,
// and N: as a network drive.
class ProgIdPhaseTest : public ::testing::Test {
  protected:
    // The exception list spells the type as excepted.document, yet the first test expects
    // Excepted.Document to stay, so the list is matched without regard to case; .exceptedext is
    // excepted under [Extension], apart from the types.
    ProgIdPhaseTest()
    {
        // A program installed for one user registers its type among the user's classes.
        world.machine.systemReg(Hive)
            .userReg(R"([Software\\Classes\\User.Document\\shell\\open\\command]
@="C:\\windows\\system32\\notepad.exe \"%1\""
)")
            .file(R"(C:\windows\system32\live.dll)")
            .file(R"(C:\windows\system32\notepad.exe)")
            .file(R"(C:\Program Files\App\app.exe)")
            .file(std::string(kestrova::testing::ExceptionListPath),
                  "[ProgIDs]\r\nexcepted.document=1\r\n[Extension]\r\n.exceptedext=1\r\n")
            .drive('n', "network");
    }

    // Opens the world with the given options and runs one phase on its context; later checks read
    // the world's view, registry and undo text.
    void runPhase(cleaner::CleaningOptions options = {})
    {
        world.open(options);
        cleaner::ProgIdPhase().run(world.context());
    }

    CleanerWorld world;
};

// The dead types first, then the extensions bound to types that are not there: a bare one goes
// whole, one that something else vouches for loses its binding alone, and only when its type
// went in this run.
const std::vector<std::string> Removed = {
    R"(HKEY_CLASSES_ROOT\Dead.Document)", R"(HKEY_CLASSES_ROOT\GoneClass.Control)",
    R"(HKEY_CLASSES_ROOT\.deadbound)",    R"(HKEY_CLASSES_ROOT\.openwith value )",
    R"(HKEY_CLASSES_ROOT\.orphan)",       R"(HKEY_CLASSES_ROOT\.typed value )",
};

TEST_F(ProgIdPhaseTest, RemovesDeadTypesAndUnbindsTheirExtensions)
{
    runPhase();
    // Traced: Dead.Document names only gone.exe, and GoneClass.Control names a class with no CLSID
    // key and a missing icon, so both go. LiveClass.Control stays on its registered class though
    // its icon is gone. .deadbound and .orphan have nothing but a binding, so they go whole.
    // .openwith still lists LiveVerb.Document and .typed has a content type, so only their default
    // values go, shown as "value " with the empty name.
    EXPECT_EQ(world.view.removed, Removed);
    // Each survives for its own reason: LiveVerb.Document's edit verb finds notepad.exe,
    // LiveIcon.Document's icon file exists, User.Document lives in the user's classes, .onechar's
    // one character names no type, and .systembinding's missing type was never removed in this
    // run.
    for (const char* kept :
         {"Delegate.Document", "Directory", "Excepted.Document", "LiveClass.Control", "LiveIcon.Document",
          "LiveVerb.Document", "Net.Document", "NoFiles.Document", "Placeholder.Document", ".exceptedext", ".livebound",
          ".onechar", ".systembinding", ".toauser"})
        EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, kept)) << kept;
    // .typed loses its binding but keeps the content type that vouched for it.
    EXPECT_FALSE(world.hasValue(RegRoot::ClassesRoot, ".typed", ""));
    EXPECT_TRUE(world.hasValue(RegRoot::ClassesRoot, ".typed", "Content Type"));
    // The kept bindings read back unchanged, including the two that still name the absent
    // Never.Document.
    EXPECT_EQ(world.registry().GetRegValue(".livebound", "", RegRoot::ClassesRoot), "LiveVerb.Document");
    EXPECT_EQ(world.registry().GetRegValue(".exceptedext", "", RegRoot::ClassesRoot), "Never.Document");
    EXPECT_EQ(world.registry().GetRegValue(".systembinding", "", RegRoot::ClassesRoot), "Never.Document");
}

// A user who keeps it is offered to except it, and a type put in the exception list is not asked
// about again.
TEST_F(ProgIdPhaseTest, ATypeOnADriveOutOfReachGoesOnlyWhenTheUserSaysSo)
{
    // Lines of a question are joined by \r; the second line names only the program, with the
    // quoted %1 argument cut from the command.
    const std::string question = "The entry in the window was found, do you wish to remove it?\rN:\\apps\\net.exe";
    // The offer to except the type is the second question, shown only after the first is answered
    // No.
    const std::string offer(cleaner::DoNotReadKeyQuestion);
    // Each case gives the queued answers, whether the key survives, the questions of the first
    // run, and whether a second run asks anything.
    const struct {
        std::deque<system::Answer> answers;
        bool stays;
        std::vector<std::string> asked;
        bool askedAgain;
    } cases[] = {
        {{system::Answer::Yes}, false, {question}, false},
        {{system::Answer::No, system::Answer::No}, true, {question, offer}, true},
        {{system::Answer::No, system::Answer::Yes}, true, {question, offer}, false},
    };
    // Yes removes the key, so the second run has nothing to ask; No then No keeps it and asks
    // again next time; No then Yes excepts it, so the second run is silent.
    for (const auto& c : cases) {
        // A fresh world per case keeps one case's answers and exception list from reaching the
        // next; the list starts empty, so only the offer can add the type.
        CleanerWorld net;
        net.machine
            .systemReg(R"([Software\\Classes\\Net.Document\\shell\\open\\command]
@="N:\\apps\\net.exe \"%1\""
)")
            .file(std::string(kestrova::testing::ExceptionListPath), "")
            .drive('n', "network");
        net.ui.answers = c.answers;
        net.open();
        cleaner::ProgIdPhase().run(net.context());
        EXPECT_EQ(net.hasKey(RegRoot::ClassesRoot, "Net.Document"), c.stays);
        EXPECT_EQ(net.shownTexts(), c.asked);

        // Only the second run's questions are counted; the world is not reopened, so whatever the
        // first run removed or excepted is still in force.
        net.ui.shown.clear();
        cleaner::ProgIdPhase().run(net.context());
        EXPECT_EQ(!net.shownTexts().empty(), c.askedAgain) << c.asked.size() << " asked at first";
    }
}

// Every key this fixture removes lives in the machine's classes, so the undo file is checked
// against HKEY_LOCAL_MACHINE\Software\Classes.
TEST_F(ProgIdPhaseTest, TheUndoFileGivesBackTypesAndBindingsExactly)
{
    world.open();
    kestrova::testing::expectUndoRestores(world, R"(HKEY_LOCAL_MACHINE\Software\Classes)",
                                          [&] { cleaner::ProgIdPhase().run(world.context()); });
}

TEST_F(ProgIdPhaseTest, TheOptionLeavesEverythingAlone)
{
    // With skipProgIds the phase names no removal and starts no undo text at all.
    runPhase({.skipProgIds = true});
    EXPECT_EQ(world.view.removed, std::vector<std::string>{});
    EXPECT_EQ(world.undoText(), "");
}

// An index after a comma is cut only when it is a number, a space or minus sign allowed, and the
// file is returned in quotes; "C:\A,B\app.ico" keeps its comma, a quoted "%1" stays as it is, and
// an empty or quoted empty name gives an empty result.
TEST(IconFileReferenceTest, CutsTheIndexAndQuotesTheFile)
{
    const struct {
        std::string_view location;
        std::string_view file;
    } cases[] = {
        {R"("C:\Program Files\App\app.exe",0)", R"("C:\Program Files\App\app.exe")"},
        {R"(C:\Program Files\App\app.exe,-101)", R"("C:\Program Files\App\app.exe")"},
        {R"(shell32.dll, 3)", R"("shell32.dll")"},
        {R"(C:\Icons\app.ico)", R"("C:\Icons\app.ico")"},
        // A comma that is part of the name, not an index.
        {R"(C:\A,B\app.ico)", R"("C:\A,B\app.ico")"},
        {R"("%1")", R"("%1")"},
        {"", ""},
        {R"("",0)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleaner::iconFileReference(c.location), c.file) << c.location;
}

} // namespace
