/*
 * Tests the exception list file kept in the program folder of a TestMachine. SeedExceptionList
 * creates the file from the readme, adds the built-in entries and restores them when changed.
 * Lookups ignore letter case and surrounding blanks in section and name, and any non-empty value
 * excepts. Additions are written, held in memory or refused, and failures leave the user's bytes
 * as they were. A second fixture loads the machine's registry and folders into RegistryAccess and
 * FileServices, to test the checks, prompts and confirmations behind the "Add ..." buttons.
 */
#include "cleaner/ExceptionEntry.h"
#include "cleaner/ExceptionList.h"
#include "cleaner/ExceptionSeed.h"

#include "platform/machine/PathResolver.h"
#include "support/ChildProcess.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestMachine.h"
#include "system/FileServices.h"
#include "system/Folders.h"
#include "system/RegistryAccess.h"
#include "system/ScanState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>


using namespace kestrova;
using cleaner::ExceptionKeyKind;
using cleaner::ExceptionList;
using cleaner::ExceptionSection;
using cleaner::SeedExceptionList;
using kestrova::testing::giveToUnprivilegedUser;
using kestrova::testing::passesInChildProcess;
using kestrova::testing::TestMachine;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view ApplicationFolderPath = R"(C:\Program Files\NT Kestrova)";
constexpr std::string_view ListPath = R"(C:\Program Files\NT Kestrova\Badfile.sfc)";
constexpr std::string_view ReadmePath = R"(C:\Program Files\NT Kestrova\Readme.txt)";

class ExceptionListTest : public ::testing::Test {
protected:
    ExceptionListTest() { machine.folder(ApplicationFolderPath); }
    // The error_code overloads never throw, so a path a test never changed or removed does not end
    // the test here.
    ~ExceptionListTest() override
    {
        // Give back what a test took away, so that the machine folder can be removed.
        std::error_code error;
        // Undoes the read-only folder that a child process leaves behind; the change is made on
        // the shared disk, so it persists after the child ends.
        fs::permissions(machine.hostPath(ApplicationFolderPath), fs::perms::owner_all, fs::perm_options::add, error);
        fs::permissions(machine.hostPath(ListPath), fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add, error);
    }

    std::string listText() const { return textOf(machine.hostPath(ListPath)); }
    static std::string textOf(const fs::path& file)
    {
        // Read in binary, so \r\n line ends reach the comparisons unchanged.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writeList(std::string_view text) { machine.file(ListPath, text); }

    TestMachine machine;
    // Declared after machine and before list: members are built in declaration order, and each one
    // needs the one before.
    platform::PathResolver paths{machine.folder()};
    ExceptionList list{paths, ApplicationFolderPath};
};

// Every built-in class entry, in the letter case the seed writes.
const std::vector<std::string_view> seededClassKeys = {
    "{1E794A0A-86F4-11D1-ADD8-0000F87734F0}", "{88667D10-10F0-11D0-8150-00AA00BF8457}",
    "{D4480A50-BA28-11d1-8E75-00C04FA31A86}", "{7007ACC7-3202-11D1-AAD2-00805FC1270E}",
    "{462F7758-8848-11D1-ADD8-0000F87734F0}", "{0DF44EAA-FF21-4412-828E-260A8728E7F1}",
    "{6DFD7C5C-2451-11d3-A299-00C04F8EF6AF}", "{74864DA1-0630-11D0-A5B6-00AA00680C3F}",
    "{5D8D8F1A-8B89-11D1-ADDB-0000F87734F0}", "{7954DD9B-8C2A-11D1-ADDB-0000F87734F0}",
    "{CB632C76-8DD4-11D1-ADDF-0000F87734F0}", "{3724B9A1-9503-11D1-B86A-00A0C90DC849}",
    "{6342E1B6-94DB-11D1-ADE2-0000F87734F0}", "{79EAC9C9-BAF9-11CE-8C82-00AA004BA90B}",
    "{79EAC9C0-BAF9-11CE-8C82-00AA004BA90B}", "{B45EE8BF-8131-47A3-8E6D-92252F331CFF}",
    "{00020d75-0000-0000-C000-000000000046}", "{00020906-0000-0000-C000-000000000046}",
    "{00020900-0000-0000-C000-000000000046}", "{00020820-0000-0000-C000-000000000046}",
    "{00020811-0000-0000-C000-000000000046}", "{00020810-0000-0000-C000-000000000046}",
    "{00028B00-0000-0000-C000-000000000046}", "{a4d92740-67cd-11cf-96f2-00aa00a11dd9}",
    "{BDC67890-4FC0-11D0-A805-00AA006D2EA4}", "{85BBD920-42A0-1069-A2E4-08002B30309D}",
    "{098f2470-bae0-11cd-b579-08002b30bfed}", "{7a9d77bd-5403-11d2-8785-2e0420524153}",
    "{98de59a0-d175-11cd-a7bd-00006b827d94}", "{fe1290f0-cfbd-11cf-a330-00aa00c16e65}",
};
// The built-in extensions; each also gets a protecting name from the seed.
const std::vector<std::string_view> seededExtensions = {".mdb", ".bas", ".mst"};

void expectSeeded(const ExceptionList& list)
{
    // The seed writes 1 as the value of every built-in entry.
    for (auto key : seededClassKeys)
        EXPECT_EQ(list.value(ExceptionSection::ClassKey, key), "1") << key;
    for (auto extension : seededExtensions) {
        EXPECT_EQ(list.value(ExceptionSection::Extension, extension), "1") << extension;
        // Each extension gets the same protecting name from the seed.
        EXPECT_EQ(list.protectedBy(extension), "Zone Alarm") << extension;
    }
}

// ---- creation and seeding

TEST_F(ExceptionListTest, NewListStartsFromTheReadmeAndGetsTheSeed)
{
    // A comment, a filled BadFiles section and an empty TypeLib section, all with \r\n line ends.
    machine.file(ReadmePath, "; the shipped notes\r\n[BadFiles]\r\nodbccu32.dll=1\r\n\r\n[TypeLib]\r\n");
    ASSERT_TRUE(SeedExceptionList(list).ok());

    const std::string text = listText();
    // The readme's text comes first, unchanged; the seed adds after it.
    EXPECT_TRUE(text.starts_with("; the shipped notes\r\n[BadFiles]\r\nodbccu32.dll=1\r\n")) << text;
    EXPECT_TRUE(list.excepts(ExceptionSection::BadFiles, "odbccu32.dll"));
    expectSeeded(list);
    // The seed's line ends are kept for the lines the program adds.
    EXPECT_EQ(text.find("\n[ClassKey]\n"), std::string::npos) << text;
    // The readme itself stays as shipped.
    EXPECT_EQ(textOf(machine.hostPath(ReadmePath)),
              "; the shipped notes\r\n[BadFiles]\r\nodbccu32.dll=1\r\n\r\n[TypeLib]\r\n");
}

TEST_F(ExceptionListTest, WithoutReadmeTheFirstWriteCreatesTheList)
{
    // Nothing is created until the seed's first write.
    ASSERT_FALSE(list.exists());
    ASSERT_TRUE(SeedExceptionList(list).ok());
    EXPECT_TRUE(list.exists());
    expectSeeded(list);
}

TEST_F(ExceptionListTest, AnExistingListIsNeverReplacedByTheReadme)
{
    // The readme's entry must not reach a list that already exists.
    machine.file(ReadmePath, "[BadFiles]\r\nfromreadme.dll=1\r\n");
    writeList("[App Paths]\r\nmine.exe=1\r\n");
    ASSERT_TRUE(SeedExceptionList(list).ok());
    EXPECT_TRUE(list.excepts(ExceptionSection::AppPaths, "mine.exe"));
    EXPECT_FALSE(list.excepts(ExceptionSection::BadFiles, "fromreadme.dll"));
    expectSeeded(list);
}

TEST_F(ExceptionListTest, ASecondSeedingChangesNothing)
{
    ASSERT_TRUE(SeedExceptionList(list).ok());
    const std::string first = listText();
    // The write time is compared too, so even a rewrite with identical bytes counts as a change.
    const auto stamp = fs::last_write_time(machine.hostPath(ListPath));
    ASSERT_TRUE(SeedExceptionList(list).ok());
    EXPECT_EQ(listText(), first);
    // Not even rewritten with the same bytes.
    EXPECT_EQ(fs::last_write_time(machine.hostPath(ListPath)), stamp);
}

TEST_F(ExceptionListTest, SeedingRestoresChangedEntriesAndOnlyTheirProtection)
{
    ASSERT_TRUE(SeedExceptionList(list).ok());
    std::string text = listText();
    // An ASSERT inside this lambda only leaves the lambda, though the failure is still recorded.
    auto change = [&](std::string_view from, std::string_view to) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    change("{00020906-0000-0000-C000-000000000046}=1", "{00020906-0000-0000-C000-000000000046}=0");
    change(".bas=1", ".bas=no");
    change(".bas=Zone Alarm", ".bas=edited");
    // Only changed entries get their protecting name back: .mdb still reads 1, so its edited name
    // stays.
    change(".mdb=Zone Alarm", ".mdb=edited"); // .mdb itself still reads "1"
    writeList(text);

    ASSERT_TRUE(SeedExceptionList(list).ok());
    // "0" and "no" are both put back to 1.
    EXPECT_EQ(list.value(ExceptionSection::ClassKey, "{00020906-0000-0000-C000-000000000046}"), "1");
    EXPECT_EQ(list.value(ExceptionSection::Extension, ".bas"), "1");
    EXPECT_EQ(list.protectedBy(".bas"), "Zone Alarm");
    EXPECT_EQ(list.protectedBy(".mdb"), "edited");
}

// ---- lookups

struct LookupCase {
    ExceptionSection section;
    std::string name;
    bool excepted;
};

class ExceptionLookupTest : public ExceptionListTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ExceptionLookupTest, AnyNonEmptyValueExcepts)
{
    // The section names are written in other letter cases and with blanks, values include "0" and
    // an empty one, and one line is commented out, so each lookup below meets one of these rules.
    writeList("[classkey]\r\n"
              "{0002DF01-0000-0000-C000-000000000046}=1\r\n"
              "{11111111-0000-0000-C000-000000000046}=0\r\n"
              "{22222222-0000-0000-C000-000000000046}=\r\n"
              "\r\n"
              "[Extension]\r\n"
              ".TXT=no\r\n"
              ";.ini=1\r\n"
              "\r\n"
              "[ TypeLib ]\r\n"
              "  {33333333-0000-0000-C000-000000000046}  =  1  \r\n"
              "[App Paths]\r\n"
              "Tavrine.exe=1\r\n"
              "[BadFiles]\r\n"
              "odbccu32.dll=yes\r\n");
    const LookupCase& c = GetParam();
    EXPECT_EQ(list.excepts(c.section, c.name), c.excepted) << c.name;
}

// Each case is a name, the section it is looked up in, and whether it must be excepted.
INSTANTIATE_TEST_SUITE_P(
    Table, ExceptionLookupTest,
    ::testing::Values(
        LookupCase{ExceptionSection::ClassKey, "{0002DF01-0000-0000-C000-000000000046}", true},
        LookupCase{ExceptionSection::ClassKey, "{0002df01-0000-0000-c000-000000000046}", true}, // case
        LookupCase{ExceptionSection::ClassKey, " {0002DF01-0000-0000-C000-000000000046}  ", true}, // blanks
        LookupCase{ExceptionSection::ClassKey, "{11111111-0000-0000-C000-000000000046}", true},  // "0"
        LookupCase{ExceptionSection::ClassKey, "{22222222-0000-0000-C000-000000000046}", false}, // empty
        LookupCase{ExceptionSection::ClassKey, "{99999999-0000-0000-C000-000000000046}", false}, // absent
        LookupCase{ExceptionSection::Extension, ".txt", true},
        LookupCase{ExceptionSection::Extension, ".ini", false}, // commented out
        LookupCase{ExceptionSection::Extension, "{0002DF01-0000-0000-C000-000000000046}", false}, // other section
        LookupCase{ExceptionSection::TypeLib, "{33333333-0000-0000-C000-000000000046}", true},
        LookupCase{ExceptionSection::AppPaths, "TAVRINE.EXE", true},
        LookupCase{ExceptionSection::AppPaths, "Tavrine", false},
        LookupCase{ExceptionSection::BadFiles, "odbccu32.dll", true},
        LookupCase{ExceptionSection::BadFiles, "", false}));

// With no file, the list excepts nothing and names no protection.
TEST_F(ExceptionListTest, AMissingListExceptsNothing)
{
    EXPECT_FALSE(list.excepts(ExceptionSection::ClassKey, "{0002DF01-0000-0000-C000-000000000046}"));
    EXPECT_EQ(list.protectedBy(".mdb"), "");
}

TEST_F(ExceptionListTest, AnEntryAddedIsSeenByTheNextLookup)
{
    writeList("[Extension]\r\n.txt=1\r\n");
    EXPECT_FALSE(list.excepts(ExceptionSection::AppPaths, "Tavrine.exe"));
    // The entry goes into a new section, which the file did not have.
    ASSERT_TRUE(list.add(ExceptionSection::AppPaths, "Tavrine.exe").ok());
    EXPECT_TRUE(list.excepts(ExceptionSection::AppPaths, "tavrine.exe"));
    // The new section comes after a blank line, with the \r\n line ends the file already uses.
    EXPECT_EQ(listText(), "[Extension]\r\n.txt=1\r\n\r\n[App Paths]\r\nTavrine.exe=1\r\n");
}

// The list is looked for again once it is no longer where it was read last: gone, it excepts
// nothing (or, while writes are held, its seed answers); written in another case, it is found.
TEST_F(ExceptionListTest, AListThatMovesOrGoesIsLookedForAgain)
{
    writeList("[Extension]\r\n.txt=1\r\n");
    ASSERT_TRUE(list.excepts(ExceptionSection::Extension, ".txt"));
    fs::remove(machine.hostPath(ListPath));
    // The list read earlier is not kept once its file is gone.
    EXPECT_FALSE(list.excepts(ExceptionSection::Extension, ".txt"));

    // Found under another letter case, as the Windows name would be.
    machine.file(R"(C:\Program Files\NT Kestrova\BADFILE.SFC)", "[Extension]\r\n.doc=1\r\n");
    EXPECT_TRUE(list.excepts(ExceptionSection::Extension, ".doc"));

    list.holdWritesInMemory();
    machine.file(ReadmePath, "[Extension]\r\n.ini=1\r\n");
    fs::remove(machine.hostPath(R"(C:\Program Files\NT Kestrova\BADFILE.SFC)"));
    // The file just removed no longer answers.
    EXPECT_FALSE(list.excepts(ExceptionSection::Extension, ".doc"));
    EXPECT_TRUE(list.excepts(ExceptionSection::Extension, ".ini"));
}

// A preview holds its writes in memory: what it added is found in any letter case, as an entry
// of the file is, and the file stays as it was.
TEST_F(ExceptionListTest, AHeldWriteIsFoundWhateverTheLetterCase)
{
    writeList("[Extension]\r\n.txt=1\r\n");
    list.holdWritesInMemory();
    // Held, so nothing is written; the check at the end finds the file as it was.
    ASSERT_TRUE(list.add(ExceptionSection::AppPaths, "Tavrine.exe").ok());
    for (const char* name : {"Tavrine.exe", "tavrine.exe", "TAVRINE.EXE", "tAVRINE.eXE"})
        EXPECT_TRUE(list.excepts(ExceptionSection::AppPaths, name)) << name;
    // Names must match whole: a shorter name is not excepted.
    EXPECT_FALSE(list.excepts(ExceptionSection::AppPaths, "Tavrine.ex"));
    EXPECT_FALSE(list.excepts(ExceptionSection::ClassKey, "Tavrine.exe"));
    EXPECT_EQ(listText(), "[Extension]\r\n.txt=1\r\n");
}

// In a steady view the list is read as it was at the view's first look, except for what this
// program writes into it meanwhile; the next view reads it again.
TEST_F(ExceptionListTest, ASteadyViewReadsTheListOnceAndSeesItsOwnWrites)
{
    writeList("[Extension]\r\n.txt=1\r\n");
    {
        // The view lasts until the end of the block; inside it the list is not read again from
        // disk.
        const platform::PathResolver::SteadyView view(paths);
        ASSERT_TRUE(list.excepts(ExceptionSection::Extension, ".txt"));
        writeList("[Extension]\r\n.doc=1\r\n"); // another program
        EXPECT_TRUE(list.excepts(ExceptionSection::Extension, ".txt"));
        EXPECT_FALSE(list.excepts(ExceptionSection::Extension, ".doc"));
        // The add writes into the file as it now stands, so after it the view sees the other
        // program's .doc as well as .ini.
        ASSERT_TRUE(list.add(ExceptionSection::Extension, ".ini").ok());
        EXPECT_TRUE(list.excepts(ExceptionSection::Extension, ".ini"));
        EXPECT_TRUE(list.excepts(ExceptionSection::Extension, ".doc"));
    }
    // Overwrites the file, so .ini from the earlier view is gone as well.
    writeList("[Extension]\r\n.mdb=1\r\n");
    // A new view reads the file afresh.
    const platform::PathResolver::SteadyView next(paths);
    EXPECT_TRUE(list.excepts(ExceptionSection::Extension, ".mdb"));
    EXPECT_FALSE(list.excepts(ExceptionSection::Extension, ".ini"));
}

// ---- refusals and failures

class RefusedNameTest : public ExceptionListTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RefusedNameTest, IsRefusedWithAMessageAndTheListKeepsItsBytes)
{
    writeList("[ClassKey]\r\n{0002DF01-0000-0000-C000-000000000046}=1\r\n");
    // The error must carry a message and name the list file, and the file must keep every byte.
    const platform::Status added = list.add(ExceptionSection::ClassKey, GetParam());
    ASSERT_FALSE(added.ok());
    EXPECT_FALSE(added.error().message.empty());
    EXPECT_EQ(added.error().file, ListPath);
    EXPECT_EQ(listText(), "[ClassKey]\r\n{0002DF01-0000-0000-C000-000000000046}=1\r\n");
}

// The NUL case is built with an explicit length of 8, since a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(Table, RefusedNameTest,
                         ::testing::Values("a=b", "[ClassKey", "x]", "line\r\nbreak", "line\nbreak", "", "   ",
                                           ";comment", std::string("nul\0byte", 8)));

// Permission bits bind only in a child that is not the superuser.
TEST_F(ExceptionListTest, AListInAReadOnlyFolderReportsTheFailureAndKeepsTheUsersEntries)
{
    // The user's own entry, compared byte for byte at the end.
    const std::string mine = "[BadFiles]\r\nmine.dll=1\r\n";
    writeList(mine);
    // Hands the machine folder to the unprivileged user that the child runs as, so the child can
    // change its permission bits.
    giveToUnprivilegedUser(machine.folder());

    // Runs the body in a child process; the EXPECT checks that every assertion inside it passed.
    EXPECT_TRUE(passesInChildProcess([&] {
        // Read and search only: no file can be created or replaced in the folder.
        fs::permissions(machine.hostPath(ApplicationFolderPath), fs::perms::owner_read | fs::perms::owner_exec);
        const platform::Status seeded = SeedExceptionList(list);
        ASSERT_FALSE(seeded.ok());
        EXPECT_NE(seeded.error().message.find("cannot write the exception list"), std::string::npos)
            << seeded.error().message;
        EXPECT_FALSE(list.add(ExceptionSection::BadFiles, "other.dll").ok());
    }));
    EXPECT_EQ(listText(), mine);
}

TEST_F(ExceptionListTest, AnUnreadableListIsNotReplacedByTheReadme)
{
    const std::string mine = "[BadFiles]\r\nmine.dll=1\r\n";
    machine.file(ReadmePath, "[BadFiles]\r\n");
    writeList(mine);
    giveToUnprivilegedUser(machine.folder());

    EXPECT_TRUE(passesInChildProcess([&] {
        // The list can no longer be read; seeding must fail rather than treat the list as missing
        // and start again from the readme.
        fs::permissions(machine.hostPath(ListPath), fs::perms::none);
        EXPECT_FALSE(SeedExceptionList(list).ok());
    }));
    // Read access is given back in the parent so the bytes can be compared.
    fs::permissions(machine.hostPath(ListPath), fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(listText(), mine);
}

TEST_F(ExceptionListTest, AFolderInTheListsPlaceIsAFailureNotAnEmptyList)
{
    // A folder where the list file should be, with a readme that could seed a new list.
    machine.folder(ListPath);
    machine.file(ReadmePath, "[BadFiles]\r\n");
    const platform::Status seeded = SeedExceptionList(list);
    ASSERT_FALSE(seeded.ok());
    EXPECT_EQ(seeded.error().file, ListPath);
    // The folder is left in place.
    EXPECT_TRUE(fs::is_directory(machine.hostPath(ListPath)));
}

// ---- the checks of the "Add ..." buttons

class ExceptionEntryTest : public ::testing::Test {
protected:
    ExceptionEntryTest()
    {
        // A hive holding one key for each kind of entry, a DLL in system32 and another only in the
        // older system folder.
        machine
            .systemReg(R"([Software\\Classes\\CLSID\\{0002DF01-0000-0000-C000-000000000046}]
[Software\\Classes\\TypeLib\\{00020430-0000-0000-C000-000000000046}]
[Software\\Classes\\.txt]
[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tavrine.exe]
)")
            .file(R"(C:\windows\system32\odbccu32.dll)")
            .file(R"(C:\windows\system\onlyold.dll)");
        // The folders are read from the registry, the Windows folder before the system folder.
        registry = machine.loadRegistry();
        folders.emplace(*registry);
        folders->LoadWindowsDir();
        folders->LoadSystemDir();
        // Made last and in place, since it needs the registry, folders, scan state and user
        // interface already built.
        access.emplace(*registry, *folders, scan, ui);
    }

    TestMachine machine;
    std::unique_ptr<platform::Registry> registry;
    std::optional<system::Folders> folders;
    // Shared with keyEntryProblem, which leaves the tested key in it.
    system::ScanState scan;
    kestrova::testing::ScriptedUserInterface ui;
    std::optional<system::RegistryAccess> access;
    platform::PathResolver paths{machine.folder()};
    system::FileServices files{paths};
};

struct KeyCase {
    ExceptionKeyKind kind;
    std::string answer;
    std::string problem; // "" when the answer passes
};

class KeyEntryTest : public ExceptionEntryTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyEntryTest, ChecksInTheirOrder)
{
    const KeyCase& c = GetParam();
    // Each case fixes only the opening of the message, so the remaining wording may change.
    const auto problem = cleaner::keyEntryProblem(c.kind, c.answer, *access, scan);
    if (c.problem.empty()) {
        // The text after << is evaluated only when the check fails, that is only when problem
        // holds a message.
        EXPECT_FALSE(problem) << *problem;
        return;
    }
    ASSERT_TRUE(problem) << c.answer;
    EXPECT_TRUE(problem->starts_with(c.problem)) << *problem;
}

const std::string noClosingBrace = "The Key you entered is not valid, it does not contain the charactor }";
// 38 is a bracketed key of 32 hex digits, 4 dashes and 2 braces. The case below with 11 trailing
// digits has 37 characters, so it fails this check.
const std::string wrongLength =
    "The Key you entered is not a valid Key, it does not contain the correct number of charactors, 38.";

// Checks run in order: the braces, then the length, then the characters, then whether the key
// exists. The cases with = and a backslash are 38 characters long, so they get past the length
// check to the character checks.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyEntryTest,
    ::testing::Values(
        KeyCase{ExceptionKeyKind::Clsid, "{0002DF01-0000-0000-C000-000000000046}", ""},
        KeyCase{ExceptionKeyKind::Clsid, "{0002df01-0000-0000-c000-000000000046}", ""}, // registry ignores case
        KeyCase{ExceptionKeyKind::Clsid, "0002DF01-0000-0000-C000-000000000046}",
                "The Key you entered is not valid, it does not contain the charactor {"},
        KeyCase{ExceptionKeyKind::Clsid, "{0002DF01-0000-0000-C000-000000000046", noClosingBrace},
        KeyCase{ExceptionKeyKind::Clsid, "{0002DF01-0000-0000-C000-00000000046}", wrongLength},
        KeyCase{ExceptionKeyKind::Clsid, "{9992DF01-0000-0000-C000-000000000046}",
                "The Key HKEY_CLASSES_ROOT\\CLSID\\{9992DF01-0000-0000-C000-000000000046} does not exist. "
                "Check your entry and try again."},
        KeyCase{ExceptionKeyKind::Clsid, "{0002DF01-0000-0000-C000-0000000=0046}", "The key name"},
        KeyCase{ExceptionKeyKind::Clsid, "{0002DF01-0000-0000-C000-0000000\\0046}",
                "The Key you entered is not valid, it contains a backslash"},
        KeyCase{ExceptionKeyKind::TypeLib, "{00020430-0000-0000-C000-000000000046}", ""},
        KeyCase{ExceptionKeyKind::TypeLib, "{0002DF01-0000-0000-C000-000000000046}",
                "The Key HKEY_CLASSES_ROOT\\TypeLib\\{0002DF01"},
        KeyCase{ExceptionKeyKind::TypeLib, "{00020430}", wrongLength},
        KeyCase{ExceptionKeyKind::Extension, ".TXT", ""},
        KeyCase{ExceptionKeyKind::Extension, "txt",
                "The Key you entered is not valid, it does not start with a period (.)"},
        KeyCase{ExceptionKeyKind::Extension, ".doc", "The Key HKEY_CLASSES_ROOT\\.doc does not exist."},
        KeyCase{ExceptionKeyKind::Extension, ".txt\\shell", "The Key you entered is not valid, it contains a backslash"},
        KeyCase{ExceptionKeyKind::Extension, ".t\txt", "The Key you entered is not valid, it contains a control"},
        KeyCase{ExceptionKeyKind::AppPaths, "Tavrine.exe", ""},
        KeyCase{ExceptionKeyKind::AppPaths, "Other.exe",
                "The Key HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\Currentversion\\App Paths\\Other.exe "
                "does not exist."},
        KeyCase{ExceptionKeyKind::AppPaths, "[Tavrine.exe", "The key name"}));

TEST_F(ExceptionEntryTest, TheExistenceTestLeavesTheTestedKeyInTheScanState)
{
    // Values left from an earlier scan, which the check must clear.
    scan.scanSubPath = "left over";
    scan.scanValueName = "left over";
    EXPECT_FALSE(cleaner::keyEntryProblem(ExceptionKeyKind::AppPaths, "Tavrine.exe", *access, scan));
    // The existence test stores the full App Paths key, with the letter case the check itself
    // writes.
    EXPECT_EQ(scan.scanKey, R"(Software\Microsoft\Windows\Currentversion\App Paths\Tavrine.exe)");
    EXPECT_EQ(scan.scanSubPath, "");
    EXPECT_EQ(scan.scanValueName, "");
}

struct DllCase {
    std::string answer;
    std::string problem; // "" when the answer passes
};

class DllEntryTest : public ExceptionEntryTest, public ::testing::WithParamInterface<DllCase> {};

TEST_P(DllEntryTest, OnlyAFileOfTheSystemFolderPasses)
{
    const DllCase& c = GetParam();
    // Only the system folder is searched, so a DLL that exists only in the older system folder
    // fails as missing.
    const auto problem = cleaner::dllEntryProblem(c.answer, folders->systemDir, files);
    if (c.problem.empty()) {
        EXPECT_FALSE(problem) << *problem;
        return;
    }
    ASSERT_TRUE(problem) << c.answer;
    EXPECT_TRUE(problem->starts_with(c.problem)) << *problem;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DllEntryTest,
    ::testing::Values(DllCase{"odbccu32.dll", ""}, DllCase{"ODBCCU32.DLL", ""},
                      DllCase{"onlyold.dll",
                              "The file C:\\windows\\system32\\onlyold.dll does not exist. Check your entry and try "
                              "again."},
                      DllCase{"..\\system\\onlyold.dll", "The file name you entered is not valid."},
                      DllCase{"../system/onlyold.dll", "The file name you entered is not valid."},
                      DllCase{"odbc=cu32.dll", "The key name"},
                      DllCase{"odbccu32.dll\n", "The file name you entered is not valid, it contains a control"}));

TEST_F(ExceptionEntryTest, PromptsAndConfirmationsNameTheFullKey)
{
    // \r breaks the line in the shown message.
    EXPECT_EQ(cleaner::keyEntryPrompt(ExceptionKeyKind::Extension),
              "Enter the file extension Key that you do not want Kestrova to read or remove.\rEXAMPLE: .txt");
    EXPECT_EQ(cleaner::keyEntryConfirmation(ExceptionKeyKind::Clsid, "{X}"),
              "Do you want NT Kestrova not to read or remove the key HKEY_CLASSES_ROOT\\CLSID\\{X}");
    EXPECT_EQ(cleaner::dllEntryConfirmation("a.dll", R"(C:\windows\system32)"),
              "Do you want NT Kestrova not to attempt to register the file C:\\windows\\system32\\a.dll");
    // Each kind of key is stored in its own section of the list.
    EXPECT_EQ(cleaner::keyEntrySection(ExceptionKeyKind::AppPaths), ExceptionSection::AppPaths);
}

} // namespace
