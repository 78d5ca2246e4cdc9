/*
 * Tests a check that takes a registry value and the use it is put to, picks out the file the value
 * names and returns a verdict (Exists, Missing, NotLocal or CannotJudge) with the path it judged.
 * A fixture builds a fake machine with files, a folder and three odd drives, loads its registry,
 * then builds Folders, DriveInfo and the check, each from the ones before it. Table-driven tests
 * run rows through a shared helper that compares both verdict and path. Further tests cover
 * semicolon folder lists, the local-drive rule and the 32-bit and 64-bit file views.
 */
#include "cleaner/DriveKindRule.h"
#include "cleaner/FileReferenceCheck.h"

#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace kestrova;
using kestrova::cleaner::FileReferenceUse;
using kestrova::cleaner::FileReferenceVerdict;
using kestrova::testing::TestMachine;

namespace kestrova::cleaner {

// Lets gtest print verdicts by name in failure messages; it sits in the verdict's own namespace so
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, FileReferenceVerdict verdict)
{
    switch (verdict) {
    case FileReferenceVerdict::Exists: return out << "Exists";
    case FileReferenceVerdict::Missing: return out << "Missing";
    case FileReferenceVerdict::NotLocal: return out << "NotLocal";
    case FileReferenceVerdict::CannotJudge: return out << "CannotJudge";
    }
    // Reached only for a value outside the four named verdicts.
    return out << "?";
}

} // namespace kestrova::cleaner

namespace {

// One row of a verdict table: use tells the check how to parse value, and path is what the check
// reports, which for bare names stays the name as written rather than a resolved location.
struct Case {
    FileReferenceUse use;
    std::string value;
    FileReferenceVerdict verdict;
    std::string path; // the file the verdict is about
};

// A prefix holding the files that the live registry values of the tables name, a network drive
// N:, a CD drive D: and a drive letter X: whose link points nowhere.
class FileReferenceCheckTest : public ::testing::Test {
protected:
    FileReferenceCheckTest()
    {
        machine.file(R"(C:\Program Files\App\app.exe)")
            .file(R"(C:\Program Files\Internet Explorer\iexplore.exe)")
            .file(R"(C:\Program Files\Common Files\System\OLE DB\oledb32.dll)")
            .file(R"(C:\windows\system32\rundll32.exe)")
            .file(R"(C:\windows\system32\shell32.dll)")
            .file(R"(C:\windows\system32\msiexec.exe)")
            .file(R"(C:\windows\system32\vbscript.dll)")
            .file(R"(C:\windows\system32\ole32.dll)")
            .file(R"(C:\windows\system32\notepad.exe)")
            .file(R"(C:\windows\regedit.exe)")
            .folder(R"(C:\Program Files\Empty)")
            // What a network path would name if it were put behind windowsDir: it must not be.
            .file(R"(C:\windows\server\share\a.exe)")
            .drive('n', "network")
            .drive('d', "cdrom")
            .danglingDrive('x');
        // Built only after the machine is filled in, and in this order, since each object is made
        // from the ones before it.
        registry = machine.loadRegistry();
        folders = std::make_unique<system::Folders>(*registry);
        // Run before the check is built; the rows that find bare names such as ole32.dll expect
        // the system folder to be known.
        folders->LoadSystemDir();
        drives = std::make_unique<system::DriveInfo>(paths, *registry);
        check = std::make_unique<cleaner::FileReferenceCheck>(files, *folders, *drives);
    }

    // Checks verdict and path for every row and tags each failure with the input value so the
    // failing row can be found.
    void expectVerdicts(const std::vector<Case>& cases) const
    {
        for (const auto& c : cases) {
            const auto result = check->check(c.value, c.use);
            EXPECT_EQ(result.verdict, c.verdict) << c.value;
            EXPECT_EQ(result.path, c.path) << c.value;
        }
    }

    // Declared first because the members below are initialised in declaration order and paths
    // reads machine.folder().
    TestMachine machine;
    std::unique_ptr<platform::Registry> registry;
    platform::PathResolver paths{machine.folder()};
    system::FileServices files{paths};
    std::unique_ptr<system::Folders> folders;
    std::unique_ptr<system::DriveInfo> drives;
    // Declared last so it is destroyed before the objects it was built from.
    std::unique_ptr<cleaner::FileReferenceCheck> check;
};

// Short aliases keep each table row on one line.
constexpr auto OpenCommand = FileReferenceUse::OpenCommand;
constexpr auto InprocServer32 = FileReferenceUse::InprocServer32;
constexpr auto LocalServer = FileReferenceUse::LocalServer;
constexpr auto InprocServer = FileReferenceUse::InprocServer;
constexpr auto AppPath = FileReferenceUse::AppPath;
constexpr auto TypeLibWin32 = FileReferenceUse::TypeLibWin32;
constexpr auto Exists = FileReferenceVerdict::Exists;
constexpr auto Missing = FileReferenceVerdict::Missing;
constexpr auto NotLocal = FileReferenceVerdict::NotLocal;
constexpr auto CannotJudge = FileReferenceVerdict::CannotJudge;

} // namespace

// Values as live registries hold them: none of them may be judged missing.
TEST_F(FileReferenceCheckTest, LiveValuesAreNeverMissing)
{
    // An unquoted value with spaces is still found when some prefix names an existing file, with
    // .exe supplied if absent, as in C:\Program Files\App\app /s. A bare name such as notepad also
    // gets .exe, and an OpenCommand searches windowsDir as well. A value that is only %1 runs the
    // document itself, so it cannot be judged. When a variable blocks the unquoted prefixes, as
    // with %Vendor%, the reported path falls back to the first word, C:\Program.
    expectVerdicts({
        {OpenCommand, R"("C:\Program Files\App\app.exe" "%1")", Exists, R"(C:\Program Files\App\app.exe)"},
        {OpenCommand, R"(rundll32.exe shell32.dll,Control_RunDLL %1)", Exists, "rundll32.exe"},
        {OpenCommand, R"(C:\windows\system32\msiexec.exe /a /b -c)", Exists, R"(C:\windows\system32\msiexec.exe)"},
        {OpenCommand, R"(C:\Program Files\App\app.exe /s)", Exists, R"(C:\Program Files\App\app.exe)"},
        {OpenCommand, R"(C:\Program Files\App\app /s)", Exists, R"(C:\Program Files\App\app.exe)"},
        {OpenCommand, R"(C:\Program Files\App\app.exe)", Exists, R"(C:\Program Files\App\app.exe)"},
        {OpenCommand, R"(C:\Program Files\App\app.exe /dde)", Exists, R"(C:\Program Files\App\app.exe)"},
        {OpenCommand, R"(notepad %1)", Exists, "notepad.exe"},
        {OpenCommand, R"(regedit.exe)", Exists, "regedit.exe"}, // only in windowsDir
        {OpenCommand, R"("%1" %*)", CannotJudge, "%1"},          // the document runs itself
        {OpenCommand, R"(%1)", CannotJudge, "%1"},
        {LocalServer, R"("C:\Program Files\Internet Explorer\iexplore.exe" -startmanager)", Exists,
         R"(C:\Program Files\Internet Explorer\iexplore.exe)"},
        {LocalServer, R"(C:\WINDOWS\SYSTEM32\MSIEXEC.EXE /V)", Exists, R"(C:\WINDOWS\SYSTEM32\MSIEXEC.EXE)"},
        {InprocServer32, R"(ole32.dll)", Exists, "ole32.dll"},
        {InprocServer32, R"("C:\windows\system32\ole32.dll")", Exists, R"(C:\windows\system32\ole32.dll)"},
        {InprocServer32, R"(C:\Program Files\Common Files\System\OLE DB\oledb32.dll)", Exists,
         R"(C:\Program Files\Common Files\System\OLE DB\oledb32.dll)"},
        {InprocServer, R"(ole32.dll)", Exists, "ole32.dll"},
        {TypeLibWin32, R"(C:\windows\system32\vbscript.dll\2)", Exists, R"(C:\windows\system32\vbscript.dll)"},
        {TypeLibWin32, R"(vbscript.dll\3)", Exists, "vbscript.dll"},
        {AppPath, R"("C:\Program Files\App\app.exe")", Exists, R"(C:\Program Files\App\app.exe)"},
        {AppPath, R"(C:\Program Files\App\app.exe)", Exists, R"(C:\Program Files\App\app.exe)"},
        // Out of reach rather than gone: the scan asks.
        {OpenCommand, R"(\\server\share\a.exe)", NotLocal, R"(\\server\share\a.exe)"},
        {OpenCommand, R"(\\server\share\a.exe /s "%1")", NotLocal, R"(\\server\share\a.exe)"},
        {InprocServer32, R"(N:\apps\tool.dll)", NotLocal, R"(N:\apps\tool.dll)"},
        {LocalServer, R"(n:\apps\tool.exe -Embedding)", NotLocal, R"(n:\apps\tool.exe)"},
        {AppPath, R"(D:\setup\setup.exe)", NotLocal, R"(D:\setup\setup.exe)"},
        {AppPath, R"(X:\tools\tool.exe)", NotLocal, R"(X:\tools\tool.exe)"},
        {TypeLibWin32, R"(\\server\share\lib.dll\2)", NotLocal, R"(\\server\share\lib.dll)"},
        // Named through a variable the machine does not define: cannot be judged here.
        {OpenCommand, R"(%MyTools%\tool.exe /x "%1")", CannotJudge, R"(%MyTools%\tool.exe)"},
        {OpenCommand, R"(C:\Program Files\%Vendor%\tool.exe /x)", CannotJudge, R"(C:\Program)"},
        {InprocServer32, R"(%SystemRoot%\system32\ole32.dll)", CannotJudge, R"(%SystemRoot%\system32\ole32.dll)"},
        {LocalServer, R"("%ProgramFiles(x86)%\App\app.exe" /s)", CannotJudge, R"(%ProgramFiles(x86)%\App\app.exe)"},
    });
}

// When no prefix of an unquoted value exists, the path reported is the first word, so C:\Program
// Files\Gone\gone.exe /s gives C:\Program. An unknown variable inside the arguments does not block
// the verdict, since only the file part is judged. An empty value is Missing with an empty path,
// and a folder or a lone letter is never accepted as the file.
TEST_F(FileReferenceCheckTest, DeadValuesAreMissing)
{
    expectVerdicts({
        {OpenCommand, R"("C:\Program Files\Gone\gone.exe" "%1")", Missing, R"(C:\Program Files\Gone\gone.exe)"},
        {OpenCommand, R"(C:\Program Files\Gone\gone.exe /s)", Missing, R"(C:\Program)"},
        {OpenCommand, R"(C:\gone\app.exe %1 %2)", Missing, R"(C:\gone\app.exe)"},
        {OpenCommand, R"("C:\gone\app.exe" /config=%Unknown%)", Missing, R"(C:\gone\app.exe)"},
        {OpenCommand, R"(gone.exe shell32.dll,Entry)", Missing, "gone.exe"},
        {InprocServer32, R"(gone.dll)", Missing, "gone.dll"},
        {InprocServer32, R"(C:\windows\system32\gone.dll)", Missing, R"(C:\windows\system32\gone.dll)"},
        {InprocServer32, R"(D:gone.dll)", Missing, R"(D:gone.dll)"},  // relative to D:, never asked about
        {InprocServer32, R"(ngone.dll)", Missing, "ngone.dll"},       // a name, not a path on N:
        {InprocServer, R"(regedit.exe)", Missing, "regedit.exe"},     // windowsDir is not searched
        {TypeLibWin32, R"(C:\windows\system32\gone.dll\2)", Missing, R"(C:\windows\system32\gone.dll)"},
        {AppPath, R"(C:\Program Files\Gone\gone.exe)", Missing, R"(C:\Program)"},
        {LocalServer, "", Missing, ""},
        // A folder never counts as the file.
        {OpenCommand, R"(C:\Program Files\Empty)", Missing, R"(C:\Program)"},
        {InprocServer32, R"(C:\windows\system32)", Missing, R"(C:\windows\system32)"},
        {InprocServer32, R"(C:\windows\system32\)", Missing, R"(C:\windows\system32\)"},
        {InprocServer32, "C", Missing, "C"},
    });
}

// Folders are split on semicolons; a trailing semicolon or trailing backslash changes nothing, and
// the first folder holding the program wins. With no hit, a NotLocal or CannotJudge folder
// outranks Missing; otherwise the first folder's candidate is reported, so an empty list yields
// \app.exe.
TEST_F(FileReferenceCheckTest, AppPathFolderListsFindTheProgramInAnyFolder)
{
    const struct {
        std::string folderList;
        FileReferenceVerdict verdict;
        std::string path;
    } cases[] = {
        {R"(C:\Program Files\App;)", Exists, R"(C:\Program Files\App\app.exe)"},
        {R"(C:\Program Files\App\;)", Exists, R"(C:\Program Files\App\app.exe)"},
        {R"(C:\Program Files\App)", Exists, R"(C:\Program Files\App\app.exe)"},
        {R"(C:\Gone;C:\Program Files\App;)", Exists, R"(C:\Program Files\App\app.exe)"},
        {R"(C:\Gone;)", Missing, R"(C:\Gone\app.exe)"},
        {"", Missing, R"(\app.exe)"},
        {R"(C:\Gone;N:\apps;)", NotLocal, R"(N:\apps\app.exe)"},
        {R"(N:\apps;%AppHome%;)", CannotJudge, R"(%AppHome%\app.exe)"},
    };
    // Each failure is tagged with the folder list that produced it.
    for (const auto& c : cases) {
        const auto result = check->checkInFolderList(c.folderList, "app.exe");
        EXPECT_EQ(result.verdict, c.verdict) << c.folderList;
        EXPECT_EQ(result.path, c.path) << c.folderList;
    }
}

// Only drive-letter paths on a local disk count: a UNC path, a path rooted without a drive, the
// network drive N: and an empty string do not, while a lone letter c does.
TEST_F(FileReferenceCheckTest, DriveKindRuleCountsOnlyLocalDisks)
{
    EXPECT_TRUE(cleaner::liesOnLocalDrive(R"(C:\windows\a.dll)", *drives));
    EXPECT_FALSE(cleaner::liesOnLocalDrive(R"(\\server\share\a.dll)", *drives));
    EXPECT_TRUE(cleaner::liesOnLocalDrive("c", *drives));
    EXPECT_FALSE(cleaner::liesOnLocalDrive(R"(\windows\a.dll)", *drives));
    EXPECT_FALSE(cleaner::liesOnLocalDrive(R"(N:\a.dll)", *drives));
    EXPECT_FALSE(cleaner::liesOnLocalDrive("", *drives));
}

// The same value names another file for a 32-bit program on a 64-bit machine: what it names in
// system32 it finds in syswow64 (bare names too), but for the folders both kinds share.
TEST_F(FileReferenceCheckTest, EachFileViewFindsWhatItsProgramsFind)
{
    // Added after the fixture built the check, so these rows also show that the check looks files
    // up when asked rather than when built.
    machine.file(R"(C:\windows\syswow64\wow32.dll)")
        .file(R"(C:\windows\system32\only64.dll)")
        .file(R"(C:\windows\system32\drivers\etc\hosts)");
    using cleaner::FileView;
    // In the Wow32 view a system32 path is looked up in syswow64, except under folders both views
    // share, such as drivers\etc; EitherView accepts a hit in either place.
    const struct {
        std::string value;
        FileView view;
        FileReferenceVerdict verdict;
    } cases[] = {
        {R"(C:\windows\system32\wow32.dll)", FileView::Native, Missing},
        {R"(C:\windows\system32\wow32.dll)", FileView::Wow32, Exists},
        {R"(C:\windows\system32\wow32.dll)", FileView::EitherView, Exists},
        {R"(C:\windows\system32\only64.dll)", FileView::Native, Exists},
        {R"(C:\windows\system32\only64.dll)", FileView::Wow32, Missing},
        {R"(C:\windows\system32\only64.dll)", FileView::EitherView, Exists},
        {"wow32.dll", FileView::Native, Missing},
        {"wow32.dll", FileView::Wow32, Exists},
        {"only64.dll", FileView::Wow32, Missing},
        {R"(C:\windows\system32\drivers\etc\hosts)", FileView::Wow32, Exists},
        {R"(C:\Program Files\App\app.exe)", FileView::Wow32, Exists}, // nothing to redirect
    };
    // The view is printed as a number because FileView has no stream operator here.
    for (const auto& c : cases)
        EXPECT_EQ(check->check(c.value, InprocServer32, c.view).verdict, c.verdict)
            << c.value << " in view " << static_cast<int>(c.view);
    // Folder lists follow the same redirection: system32 in the list is read as syswow64 under
    // Wow32.
    EXPECT_EQ(check->checkInFolderList(R"(C:\windows\system32;)", "wow32.dll", FileView::Wow32).verdict, Exists);
    // Without a view argument the list is not redirected, so the file only in syswow64 is Missing.
    EXPECT_EQ(check->checkInFolderList(R"(C:\windows\system32;)", "wow32.dll").verdict, Missing);
}
