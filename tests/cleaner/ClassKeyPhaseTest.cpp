/*
 * Tests of the class-key cleaning phase on a simulated machine. Each test lays out files, a
 * network drive N:, a CD drive D: and CLSID entries under HKEY_CLASSES_ROOT, then opens the world,
 * scripts the user's answers and runs the phase. It then checks which class keys remain, which
 * questions and quoted-path dialogs appeared, what was reported as removed and why, and what the
 * undo file and exception list hold. The order is always layOut, then open, then the scripted
 * answers, then runPhase, because open loads the machine the layout has written.
 */
#include "cleaner/ClassKeyPhase.h"
#include "cleaner/QuotedPathController.h"

#include "CleanerWorld.h"
#include "UndoImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace kestrova;
using cleaner::ExceptionSection;
using cleaner::QuotedPathButton;
using kestrova::testing::CleanerWorld;
using system::Answer;
using system::RegRoot;

namespace {

// Question asked when a server is missing from a drive that is not a fixed disk; the carriage
// return separates it from the server value appended after it.
constexpr std::string_view KeepQuestion = "The following entry has been found, do you wish to keep it?\r";
// The key is spelt {K} literally, so texts built from this prefix match only classes named {K}.
constexpr std::string_view InvalidStructure =
    "The following Key is not structured properly: HKEY_CLASSES_ROOT\\CLSID\\{K}\rThe value of the Key is: ";
// Follow-up asked after a Yes to either the keep question or the structure question; a Yes here
// writes a ClassKey exception.
constexpr std::string_view DoNotRead = "Add this Key to the Do Not Read list?";

// For example keepQuestion("N:\apps\tool.dll") gives KeepQuestion with that path directly after
// its carriage return.
std::string keepQuestion(std::string_view value) { return std::string(KeepQuestion) + std::string(value); }

// The value is the class's own default value, or "No value set" when that value is empty.
std::string invalidStructure(std::string_view value)
{
    return std::string(InvalidStructure) + std::string(value) +
           "\r\rINVALID KEY STRUCTURE\r\rDo you wish to keep it? You should review the Key before deciding.";
}

// Hive text whose key lines are written relative to HKEY_CLASSES_ROOT: "[CLSID\\{K}]" becomes
// "[Software\\Classes\\CLSID\\{K}] 1".
std::string classesHive(std::string_view body)
{
    std::string hive;
    std::size_t start = 0;
    while (start < body.size()) {
        // find returns npos on a last line that has no newline; min clamps it to the body's size
        // so substr takes the rest of the text.
        const std::size_t end = std::min(body.find('\n', start), body.size());
        const std::string_view line = body.substr(start, end - start);
        // Only a line that both opens and closes with a bracket is a key line. Value lines such as
        // @="..." and empty lines are copied unchanged.
        if (line.starts_with('[') && line.ends_with(']'))
            hive += "[Software\\\\Classes\\\\" + std::string(line.substr(1)) + " 1\n";
        else
            hive += std::string(line) + "\n";
        // After the last line, start reaches or passes the size and the loop ends, so a trailing
        // newline adds no extra empty line.
        start = end + 1;
    }
    // The doubled backslashes in the prefix keep the key line written as hive text spells it,
    // matching the key names in the bodies.
    return hive;
}

// The files live servers name, a network drive N: and a CD drive D:.
void layOut(CleanerWorld& world, std::string_view classes)
{
    // The system32 files are what bare names such as ole32.dll are found against once open loads
    // SystemDir. The constructor also adds C:\windows\regedit.exe, which the "16-bit server in
    // WindowsDir only" row relies on. N: and D: are the non-fixed drives whose missing servers
    // lead to a question instead of a silent removal.
    world.machine.file(R"(C:\windows\system32\ole32.dll)")
        .file(R"(C:\windows\system32\oleaut32.dll)")
        .file(R"(C:\Program Files\App\app.dll)")
        .file(R"(C:\Program Files\App\app.exe)")
        .file(R"(C:\Program Files\Internet Explorer\iexplore.exe)")
        .drive('n', "network")
        .drive('d', "cdrom")
        .systemReg(classesHive(classes));
}

void runPhase(CleanerWorld& world)
{
    // A new phase object for each run: a second run in one world keeps only what the world holds,
    // such as the registry and the exception list.
    cleaner::ClassKeyPhase phase;
    phase.run(world.context());
}

std::string exportClasses(CleanerWorld& world)
{
    // The CLSID subtree as text, compared before and after a run to prove nothing changed or that
    // an undo import restored it.
    return kestrova::testing::exportedKey(world, "HKEY_CLASSES_ROOT\\CLSID");
}

// One row of the table test: the class layout, the scripted answers and the expected outcome.
struct Rule {
    // Shown through SCOPED_TRACE so a failure names its row.
    std::string what;
    std::string classes;         // the class {K} and whatever it refers to
    std::vector<Answer> answers; // to the questions, in order
    // Whether CLSID\{K} is expected to be absent after the run.
    bool removed;
    std::string question; // the first question, "" when none may be asked
};

} // namespace

TEST(ClassKeyPhase, DecidesEachClassByItsServersAndStructure)
{
    // Rows are grouped by server kind. {K} is the class judged; {P} and {A} are the classes or
    // AppIDs it refers to. Values written str(2):"..." are expandable strings. The "expandable
    // string" and "run through rundll32" rows expect the class to stay even though the file they
    // name is gone.
    const Rule rules[] = {
        // In-process servers.
        {"live server", R"([CLSID\\{K}\\InprocServer32]
@="C:\\windows\\system32\\ole32.dll")",
         {}, false, ""},
        {"bare name in SystemDir", R"([CLSID\\{K}\\InprocServer32]
@="ole32.dll")",
         {}, false, ""},
        {"path with blanks", R"([CLSID\\{K}\\InprocServer32]
@="C:\\Program Files\\App\\app.dll")",
         {}, false, ""},
        {"bare name found nowhere", R"([CLSID\\{K}\\InprocServer32]
@="gone.dll")",
         {}, true, ""},
        {"missing on a fixed disk", R"([CLSID\\{K}\\InprocServer32]
@="C:\\Program Files\\Gone\\gone.dll")",
         {}, true, ""},
        {"empty server value", R"([CLSID\\{K}\\InprocServer32]
@="")",
         {}, true, ""},
        {"missing on a network drive, kept", R"([CLSID\\{K}\\InprocServer32]
@="N:\\apps\\tool.dll")",
         {Answer::Yes, Answer::No}, false, keepQuestion(R"(N:\apps\tool.dll)")},
        {"missing on a CD, removed", R"([CLSID\\{K}\\InprocServer32]
@="D:\\setup\\tool.dll")",
         {Answer::No}, true, keepQuestion(R"(D:\setup\tool.dll)")},
        {"network path, removed", R"([CLSID\\{K}\\InprocServer32]
@="\\\\server\\share\\tool.dll")",
         {Answer::No}, true, keepQuestion(R"(\\server\share\tool.dll)")},
        {"quoted, on a network drive", R"([CLSID\\{K}\\InprocServer32]
@="\"N:\\apps\\tool.dll\"")",
         {Answer::No}, true, keepQuestion(R"(N:\apps\tool.dll)")},
        {"closing quote only", R"([CLSID\\{K}\\InprocServer32]
@="C:\\windows\\system32\\ole32.dll\"")",
         {}, false, ""},
        {"unknown variable", R"([CLSID\\{K}\\InprocServer32]
@=str(2):"%MyTools%\\tool.dll")",
         {}, false, ""},
        {"dead in-process server, live local server", R"([CLSID\\{K}\\InprocServer32]
@="C:\\gone\\tool.dll"
[CLSID\\{K}\\LocalServer32]
@="C:\\Program Files\\App\\app.exe /automation")",
         {}, false, ""},
        // Classes that another class stands in for.
        {"proxy names a registered class", R"([CLSID\\{K}\\ProxyStubClsid32]
@="{P}"
[CLSID\\{K}\\InprocServer32]
@="C:\\gone\\tool.dll"
[CLSID\\{P}\\InprocServer32]
@="ole32.dll")",
         {}, false, ""},
        {"proxy names a missing class", R"([CLSID\\{K}\\ProxyStubClsid32]
@="{Missing}"
[CLSID\\{K}\\InprocServer32]
@="C:\\gone\\tool.dll")",
         {}, true, ""},
        {"empty proxy value", R"([CLSID\\{K}\\ProxyStubClsid32]
@=""
[CLSID\\{K}\\InprocServer32]
@="C:\\gone\\tool.dll")",
         {}, true, ""},
        {"persistent handler names a registered class", R"([CLSID\\{K}\\PersistentHandler]
@="{P}"
[CLSID\\{K}\\InprocServer32]
@="C:\\gone\\tool.dll"
[CLSID\\{P}\\InprocServer32]
@="ole32.dll")",
         {}, false, ""},
        // Local servers.
        {"quoted program with arguments", R"([CLSID\\{K}\\LocalServer32]
@="\"C:\\Program Files\\Internet Explorer\\iexplore.exe\" -startmanager")",
         {}, false, ""},
        {"missing program", R"([CLSID\\{K}\\LocalServer32]
@="C:\\Program Files\\Gone\\gone.exe /automation")",
         {}, true, ""},
        {"empty local server", R"([CLSID\\{K}\\LocalServer32]
@="")",
         {}, true, ""},
        {"LocalServer without 32", R"([CLSID\\{K}\\LocalServer]
@="C:\\gone\\old.exe")",
         {}, true, ""},
        {"run through rundll32", R"([CLSID\\{K}\\LocalServer32]
@="rundll32.exe C:\\gone\\tool.dll,Entry")",
         {}, false, ""},
        {"expandable string", R"([CLSID\\{K}\\LocalServer32]
@=str(2):"%SystemRoot%\\gone.exe")",
         {}, false, ""},
        {"AppID of the server key registered", R"([CLSID\\{K}\\LocalServer32]
@="C:\\gone\\service.exe"
"AppID"="{A}"
[AppID\\{A}]
"LocalService"="Tool")",
         {}, false, ""},
        {"AppID of the server key not registered", R"([CLSID\\{K}\\LocalServer32]
@="C:\\gone\\service.exe"
"AppID"="{A}")",
         {}, true, ""},
        {"local server on a network drive", R"([CLSID\\{K}\\LocalServer32]
@="N:\\apps\\tool.exe -Embedding")",
         {Answer::No}, true, keepQuestion(R"(N:\apps\tool.exe -Embedding)")},
        // Classes without a 32-bit server.
        {"keep marker", R"([CLSID\\{K}\\Implemented Categories]
"x"="")",
         {}, false, ""},
        {"description only", R"([CLSID\\{K}]
@="Some class")",
         {}, false, ""},
        {"empty class, kept", R"([CLSID\\{K}]
@="")",
         {Answer::Yes, Answer::No}, false, invalidStructure("No value set")},
        {"empty class, removed", R"([CLSID\\{K}\\DefaultIcon]
@="C:\\gone\\tool.dll,1")",
         {Answer::No}, true, invalidStructure("No value set")},
        {"default names a registered AppID", R"([CLSID\\{K}]
@="{A}"
[AppID\\{A}]
@="Tool")",
         {Answer::No}, true, invalidStructure("{A}")},
        {"values of its own", R"([CLSID\\{K}]
"FriendlyName"="16bpp BGRA5551"
"BitLength"=dword:00000010
[CLSID\\{K}\\ChannelMasks]
"0"=hex:1f,00)",
         {}, false, ""},
        // The 16-bit in-process server.
        {"16-bit server beside a live 32-bit one", R"([CLSID\\{K}\\InprocServer]
@="\"ole2disp.dll\""
[CLSID\\{K}\\InprocServer32]
@="C:\\windows\\system32\\oleaut32.dll")",
         {}, false, ""},
        {"16-bit server in SystemDir", R"([CLSID\\{K}\\InprocServer]
@="ole32.dll"
[CLSID\\{K}\\ProgID]
@="Tool.1")",
         {}, false, ""},
        {"16-bit server found nowhere", R"([CLSID\\{K}\\InprocServer]
@="gone16.dll"
[CLSID\\{K}\\ProgID]
@="Tool.1")",
         {}, true, ""},
        {"16-bit server of a bare class found nowhere", R"([CLSID\\{K}\\InprocServer]
@="gone16.dll")",
         {}, true, ""},
        {"16-bit server in WindowsDir only", R"([CLSID\\{K}\\InprocServer]
@="regedit.exe"
[CLSID\\{K}\\TreatAs]
@="{P}")",
         {}, true, ""},
    };
    // Each row runs in its own world, so no removal, answer or exception carries over to the next.
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.what);
        CleanerWorld world;
        layOut(world, rule.classes);
        world.open();
        // Answers are consumed in the order questions are asked. In "missing on a network drive,
        // kept", Yes answers the keep question and No declines the Do Not Read follow-up.
        world.ui.answers.assign(rule.answers.begin(), rule.answers.end());
        runPhase(world);
        // Removal is judged only by the class key's absence, not by what the view recorded.
        EXPECT_EQ(!world.hasKey(RegRoot::ClassesRoot, "CLSID\\{K}"), rule.removed);
        if (rule.question.empty()) {
            // The streamed text is evaluated only when the check fails, that is when a question
            // was shown, and it names that question.
            EXPECT_TRUE(world.ui.shown.empty()) << world.ui.shown.front().text;
        } else {
            // An ASSERT failure returns from the whole test, so the rows after it are not run.
            ASSERT_FALSE(world.ui.shown.empty());
            EXPECT_EQ(world.ui.shown.front().text, rule.question);
            // Every expected question offers Yes and No.
            EXPECT_EQ(world.ui.shown.front().buttons, system::Buttons::YesNo);
        }
        // A leftover answer means an expected question was never asked.
        EXPECT_TRUE(world.ui.answers.empty()) << "a question was not asked";
        // The scan flag must be cleared once the phase ends.
        EXPECT_FALSE(world.services().scan.inClassScan);
    }
}

// Classes as a fresh 64-bit prefix registers them: none may be removed or questioned.
TEST(ClassKeyPhase, AFreshPrefixsClassesStay)
{
    CleanerWorld world;
    // Live servers, properly quoted local servers, classes with only values, an AppID with a
    // LocalService, TreatAs and ProgId subkeys, and a 16-bit server value wrapped in quotes beside
    // a live 32-bit server.
    layOut(world, R"([CLSID\\{00020420-0000-0000-C000-000000000046}]
@="PSDispatch"
[CLSID\\{00020420-0000-0000-C000-000000000046}\\InprocServer]
@="\"ole2disp.dll\""
[CLSID\\{00020420-0000-0000-C000-000000000046}\\InprocServer32]
@="C:\\windows\\system32\\oleaut32.dll"
"ThreadingModel"="Both"
[CLSID\\{0002DF01-0000-0000-C000-000000000046}\\LocalServer32]
@="\"C:\\Program Files\\Internet Explorer\\iexplore.exe\""
[CLSID\\{DF4FCC34-067A-4E0A-8352-4A1A5095346E}\\LocalServer32]
@="\"C:\\Program Files\\Internet Explorer\\iexplore.exe\" -startmanager"
[CLSID\\{05EC7C2B-F1E6-4961-AD46-E1CC810A87D2}]
"Author"="The Wine Project"
"BitLength"=dword:00000010
"FriendlyName"="16bpp BGRA5551"
[CLSID\\{05EC7C2B-F1E6-4961-AD46-E1CC810A87D2}\\ChannelMasks]
"0"=hex:1f,00
[CLSID\\{4991D34B-80A1-4291-83B6-3328366B9097}]
"AppID"="{69AD4AEE-51BE-439B-A92C-86AE490E8B30}"
[AppID\\{69AD4AEE-51BE-439B-A92C-86AE490E8B30}]
"LocalService"="BITS"
[CLSID\\{000C1082-0000-0000-C000-000000000046}]
@="MsiTransform"
[CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\{1B544C20-FD0B-11CE-8C63-00AA0044B51E}]
"FriendlyName"="AVI Splitter"
[CLSID\\{0003000C-0000-0000-C000-000000000046}\\TreatAs]
@="{F20DA720-C02F-11CE-927B-0800095AE340}"
[CLSID\\{000C101C-0000-0000-C000-000000000046}\\ProgId]
@="IMsiServer"
[CLSID\\{00000300-0000-0000-C000-000000000046}\\InprocHandler32]
@="ole32.dll"
[CLSID\\{00000300-0000-0000-C000-000000000046}\\InprocServer32]
@="C:\\windows\\system32\\ole32.dll")");
    world.open();
    const std::string before = exportClasses(world);
    runPhase(world);
    // An identical export means no key or value was removed or rewritten.
    EXPECT_EQ(exportClasses(world), before);
    EXPECT_TRUE(world.ui.shown.empty()) << world.ui.shown.front().text;
    // The quoted 16-bit value must not open the quoted-path dialog.
    EXPECT_TRUE(world.view.quotedShown.empty()) << world.view.quotedShown.front().value;
    EXPECT_TRUE(world.view.removed.empty());
}

TEST(ClassKeyPhase, ShowsEachClassInTheProgressLabel)
{
    CleanerWorld world;
    layOut(world, R"([CLSID\\{K}\\InprocServer32]
@="ole32.dll")");
    world.open();
    runPhase(world);
    // The label is checked on the first progress text only.
    ASSERT_FALSE(world.view.progress.empty());
    // The expected label has a blank between the root and the key path, and it ends at the server
    // subkey rather than at the class.
    EXPECT_EQ(world.view.progress.front(), "Scanning Registry Key: \rHKEY_CLASSES_ROOT\\ CLSID\\{K}\\InprocServer32");
}

// Every removed class is in the undo file, subtree and value types included: importing it puts
// the registry back as it was. Neighbouring dead classes all go in one pass.
TEST(ClassKeyPhase, TheUndoFileRestoresEveryRemovedClass)
{
    CleanerWorld world;
    // D1 carries dword and hex values, several subkeys and a subkey with no values; D2 carries a
    // str(7) value; D3 is an expandable in-process value naming an absent file. Unlike the
    // local-server expandable row of the table, D3 is expected to go. L stays as the live
    // neighbour.
    layOut(world, R"([CLSID\\{D1}]
@="Dead one"
"Flags"=dword:00000010
"Raw"=hex:01,02,03
[CLSID\\{D1}\\InprocServer32]
@="C:\\gone\\one.dll"
"ThreadingModel"="Both"
[CLSID\\{D1}\\ProgID]
@="Dead.One.1"
[CLSID\\{D1}\\Verb\\0]
@="&Open,0,2"
[CLSID\\{D1}\\Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}]
[CLSID\\{D2}\\LocalServer32]
@="\"C:\\gone\\two.exe\" /automation"
"Names"=str(7):"a\0b\0"
[CLSID\\{D2}\\AuxUserType\\2]
@="Two"
[CLSID\\{D3}\\InprocServer32]
@=str(2):"%SystemRoot%\\gone3.dll"
[CLSID\\{L}\\InprocServer32]
@="ole32.dll")");
    world.open();
    const std::string before = exportClasses(world);
    runPhase(world);

    for (const char* dead : {"CLSID\\{D1}", "CLSID\\{D2}", "CLSID\\{D3}"})
        EXPECT_FALSE(world.hasKey(RegRoot::ClassesRoot, dead)) << dead;
    EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, "CLSID\\{L}"));
    // Removals are reported in enumeration order, one entry per class key and none for its
    // subkeys.
    EXPECT_EQ(world.view.removed, (std::vector<std::string>{"HKEY_CLASSES_ROOT\\CLSID\\{D1}",
                                                            "HKEY_CLASSES_ROOT\\CLSID\\{D2}",
                                                            "HKEY_CLASSES_ROOT\\CLSID\\{D3}"}));
    // {D2}'s server is quoted as the platform reads it: nothing to repair, it is simply gone.
    EXPECT_TRUE(world.view.quotedShown.empty());

    kestrova::testing::importUndoFile(world);
    // Equality after import shows the undo file carries whole subtrees and the types of their
    // values.
    EXPECT_EQ(exportClasses(world), before);
}

TEST(ClassKeyPhase, AnUndoFileThatCannotBeWrittenStopsThePhase)
{
    CleanerWorld world;
    layOut(world, R"([CLSID\\{D1}\\InprocServer32]
@="C:\\gone\\one.dll"
[CLSID\\{D2}\\InprocServer32]
@="C:\\gone\\two.dll")");
    // A folder at the undo file's path makes the file impossible to write.
    world.machine.folder(std::string(kestrova::testing::UndoFilePath));
    world.open();
    // The failure surfaces as UndoFileFailed thrown out of run, not as a message box.
    EXPECT_THROW(runPhase(world), cleaner::UndoFileFailed);
    // Both classes remain, so a class is not deleted once its undo entry cannot be written.
    EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, "CLSID\\{D1}"));
    EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, "CLSID\\{D2}"));
    // The scan flag is cleared even when the phase throws.
    EXPECT_FALSE(world.services().scan.inClassScan);
}

// "ClassKey" entries: any value excepts the class; Yes to either question's follow-up writes one.
TEST(ClassKeyPhase, HonoursAndWritesClassKeyExceptions)
{
    CleanerWorld world;
    // {Listed} is excepted with the value 0, showing that any value excepts a class.
    world.machine.file(std::string(kestrova::testing::ExceptionListPath), "[ClassKey]\r\n{Listed}=0\r\n");
    layOut(world, R"([CLSID\\{Listed}\\InprocServer32]
@="C:\\gone\\listed.dll"
[CLSID\\{Net}\\InprocServer32]
@="N:\\apps\\tool.dll"
[CLSID\\{Shell}]
@="")");
    world.open();
    // The four Yes answers go in turn to the keep question for {Net}, its Do Not Read follow-up,
    // the structure question for {Shell} and its follow-up.
    world.ui.answers = {Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes};
    runPhase(world);

    for (const char* kept : {"CLSID\\{Listed}", "CLSID\\{Net}", "CLSID\\{Shell}"})
        EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, kept)) << kept;
    const auto texts = world.shownTexts();
    // {Listed} is skipped without any question, so only four texts appear.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], keepQuestion(R"(N:\apps\tool.dll)"));
    EXPECT_EQ(texts[1], DoNotRead);
    EXPECT_TRUE(texts[2].find("INVALID KEY STRUCTURE") != std::string::npos);
    EXPECT_EQ(texts[3], DoNotRead);
    // A new exception is written with the value 1.
    EXPECT_EQ(world.exceptions().value(ExceptionSection::ClassKey, "{Net}"), "1");
    EXPECT_EQ(world.exceptions().value(ExceptionSection::ClassKey, "{Shell}"), "1");
    // An entry already in the list keeps its own value.
    EXPECT_EQ(world.exceptions().value(ExceptionSection::ClassKey, "{Listed}"), "0");

    // The next run reads none of the three.
    world.ui.shown.clear();
    // Same world, fresh phase: all three classes are now excepted, so nothing is asked.
    runPhase(world);
    EXPECT_TRUE(world.ui.shown.empty());
}

TEST(ClassKeyPhase, TellsWhenTheExceptionCannotBeWritten)
{
    CleanerWorld world;
    // A folder where the exception list should be: it can be neither read nor written.
    world.machine.folder(std::string(kestrova::testing::ExceptionListPath));
    layOut(world, R"([CLSID\\{Net}\\InprocServer32]
@="N:\\apps\\tool.dll")");
    world.open();
    // Yes keeps {Net} and Yes asks for the exception whose write then fails.
    world.ui.answers = {Answer::Yes, Answer::Yes};
    runPhase(world);
    // The class stays even though its exception could not be saved.
    EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, "CLSID\\{Net}"));
    const auto texts = world.shownTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(texts[2].starts_with("The exception list could not be written")) << texts[2];
}

// Only quotes that keep the program from being found open the dialog: one never closed, one
// closed at once, one followed by more of the name.
TEST(ClassKeyPhase, QuotesThatBreakAServerOpenTheDialog)
{
    CleanerWorld world;
    // {Edited} has a quote never closed, {Excepted} quotes closed at once, {Local} a quote
    // followed by more of the name, and {Quoted} an unclosed quote before a live file.
    // {WellQuoted} is quoted properly and names a missing file.
    layOut(world, R"([CLSID\\{Edited}\\InprocServer32]
@="\"C:\\gone\\edited.dll"
[CLSID\\{Excepted}\\InprocServer32]
@="\"\"C:\\gone\\excepted.dll\"\""
[CLSID\\{Local}\\LocalServer32]
@="\"C:\\Program Files\\Gone\"\\gone.exe /automation"
[CLSID\\{Quoted}\\InprocServer32]
@="\"C:\\windows\\system32\\ole32.dll"
[CLSID\\{WellQuoted}\\InprocServer32]
@="\"C:\\gone\\wellquoted.dll\"")");
    // The exception list lives in this folder, so creating it lets {Excepted}'s exception be
    // written.
    world.machine.folder(std::string(kestrova::testing::CleanerAppDir));
    world.open();
    // The answers go to the dialogs in enumeration order: {Edited}, {Excepted}, {Local}, {Quoted}.
    world.view.quotedAnswers = {
        {QuotedPathButton::SaveAndVerify, R"(C:\windows\system32\ole32.dll)"},
        {QuotedPathButton::AddToExceptions, R"(""C:\gone\excepted.dll"")"},
        // A repaired command line is checked as it would start: its arguments are no part of it.
        {QuotedPathButton::SaveAndVerify, R"("C:\Program Files\App\app.exe" /automation)"},
        {QuotedPathButton::SaveAndVerify, R"("C:\windows\system32\ole32.dll")"},
    };
    const std::string before = exportClasses(world);
    runPhase(world);

    // {WellQuoted} opens no dialog, so four dialogs appear for five classes.
    ASSERT_EQ(world.view.quotedShown.size(), 4u);
    for (const auto& shown : world.view.quotedShown)
        EXPECT_EQ(shown.exceptionButtonCaption, cleaner::AddToExceptionsCaption);
    EXPECT_EQ(world.view.quotedShown[0].value, R"("C:\gone\edited.dll)");
    // The dialog shows the stored value whole, arguments included.
    EXPECT_EQ(world.view.quotedShown[2].value, R"("C:\Program Files\Gone"\gone.exe /automation)");
    for (const char* kept : {"CLSID\\{Edited}", "CLSID\\{Excepted}", "CLSID\\{Local}", "CLSID\\{Quoted}"})
        EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, kept)) << kept;
    // Only the properly quoted missing server is removed; each repaired or excepted class stays.
    EXPECT_EQ(world.view.removed, std::vector<std::string>{"HKEY_CLASSES_ROOT\\CLSID\\{WellQuoted}"});
    // The Save and Verify text replaces the server value as given.
    EXPECT_EQ(world.registry().GetRegValue("CLSID\\{Edited}\\InprocServer32", "", RegRoot::ClassesRoot),
              R"(C:\windows\system32\ole32.dll)");
    EXPECT_EQ(world.exceptions().value(ExceptionSection::ClassKey, "{Excepted}"), "1");
    EXPECT_TRUE(world.ui.shown.empty());
    // skipKey is left false after the run.
    EXPECT_FALSE(world.services().scan.skipKey);

    // The repairs are undone with the rest.
    kestrova::testing::importUndoFile(world);
    // The before snapshot matches, so the rewritten values are in the undo file along with the
    // removals.
    EXPECT_EQ(exportClasses(world), before);
}

// A preview shows what would go and writes nothing: no undo file, no exception list.
TEST(ClassKeyPhase, APreviewWritesNothing)
{
    CleanerWorld world;
    layOut(world, R"([CLSID\\{Dead}\\InprocServer32]
@="C:\\gone\\dead.dll"
[CLSID\\{Edited}\\InprocServer32]
@="\"C:\\gone\\edited.dll"
[CLSID\\{Net}\\InprocServer32]
@="N:\\apps\\tool.dll")");
    // In a dry run the exception list holds its writes in memory and the removal is given the
    // dry-run flag.
    world.open({.dryRun = true});
    // Yes keeps {Net}, and Yes records its exception, which stays in memory.
    world.ui.answers = {Answer::Yes, Answer::Yes};
    world.view.quotedAnswers = {{QuotedPathButton::SaveAndVerify, R"(C:\windows\system32\ole32.dll)"}};
    runPhase(world);

    // The preview still reports {Dead}, and the repaired {Edited} is not reported as removed.
    EXPECT_EQ(world.view.removed, std::vector<std::string>{"HKEY_CLASSES_ROOT\\CLSID\\{Dead}"});
    // The exception is visible through the list even though no file is written.
    EXPECT_TRUE(world.exceptions().excepts(ExceptionSection::ClassKey, "{Net}"));
    EXPECT_FALSE(std::filesystem::exists(world.machine.hostPath(kestrova::testing::UndoFilePath)));
    EXPECT_FALSE(std::filesystem::exists(world.machine.hostPath(kestrova::testing::ExceptionListPath)));
    // The file C:\windows\Add.reg must not exist after a preview either.
    EXPECT_FALSE(std::filesystem::exists(world.machine.hostPath(R"(C:\windows\Add.reg)")));
    // The undo file was never started, not merely left unflushed.
    EXPECT_FALSE(world.undoFileStarted);
}

// A key name with a blank at its end is addressed as it is enumerated, not as the exception
// list spells it: the class judged and removed is that key, and no other.
TEST(ClassKeyPhase, AddressesAClassByItsEnumeratedName)
{
    CleanerWorld world;
    // Two keys differ only by a trailing blank: the one with the blank names a dead server, the
    // other a live one.
    layOut(world, R"([CLSID\\{Blank} \\InprocServer32]
@="C:\\gone\\blank.dll"
[CLSID\\{Blank}\\InprocServer32]
@="ole32.dll")");
    world.open();
    runPhase(world);
    // Only the key with the blank goes, and the report spells its name with the blank.
    EXPECT_FALSE(world.hasKey(RegRoot::ClassesRoot, "CLSID\\{Blank} "));
    EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, "CLSID\\{Blank}"));
    EXPECT_EQ(world.view.removed, std::vector<std::string>{"HKEY_CLASSES_ROOT\\CLSID\\{Blank} "});
}

// What each removed class named (its server's value, an in-process server's without its outer
// quotes; the class's own value for a class without a sound structure) and why it was dead.
TEST(ClassKeyPhase, EachRemovalSaysWhatTheClassNamedAndWhyItIsDead)
{
    namespace why = cleaner::removalWhy;
    // One case: a layout whose class {K} is removed, with the expected reason fields.
    struct Case {
        std::string what;
        std::string classes;
        std::vector<Answer> answers;
        // What the removal reports the class named.
        std::string named;
        std::string_view why;
    };
    // An in-process server is reported without its outer quotes, while a local server keeps its
    // quotes and arguments. A class without a sound structure reports its default value, here {A},
    // even though AppID\{A} exists.
    const Case cases[] = {
        {"in-process server missing", R"([CLSID\\{K}\\InprocServer32]
@="\"C:\\Program Files\\Gone\\gone.dll\"")",
         {}, R"(C:\Program Files\Gone\gone.dll)", why::MissingFile},
        {"local server missing", R"([CLSID\\{K}\\LocalServer32]
@="\"C:\\Program Files\\Gone\\gone.exe\" /automation")",
         {}, R"("C:\Program Files\Gone\gone.exe" /automation)", why::MissingFile},
        {"16-bit server missing", R"([CLSID\\{K}\\InprocServer]
@="gone16.dll")",
         {}, "gone16.dll", why::MissingFile},
        {"server on a CD, let go", R"([CLSID\\{K}\\InprocServer32]
@="D:\\setup\\tool.dll")",
         {Answer::No}, R"(D:\setup\tool.dll)", why::NotOnLocalDriveConfirmed},
        {"no sound structure, let go", R"([CLSID\\{K}]
@="{A}"
[AppID\\{A}])",
         {Answer::No}, "{A}", why::InvalidStructureConfirmed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CleanerWorld world;
        layOut(world, c.classes);
        world.open();
        world.ui.answers.assign(c.answers.begin(), c.answers.end());
        runPhase(world);
        // Exactly one removal, of {K}; an ASSERT failure here ends the test.
        ASSERT_EQ(world.view.removed, std::vector<std::string>{"HKEY_CLASSES_ROOT\\CLSID\\{K}"});
        // One reason for each removal, in the same order as the removals.
        ASSERT_EQ(world.view.reasons.size(), 1u);
        EXPECT_EQ(world.view.reasons[0].named, c.named);
        EXPECT_EQ(world.view.reasons[0].why, c.why);
    }
}
