/*
 * Checks the process command-line helpers against tables of lines and their expected results.
 * splitCommandLine breaks a line into words by the C runtime's quote and backslash rules.
 * splitProgram and extractProgram cut the program off the front of a line, asking a callback which
 * files exist. programFileCandidates lists the file names tried for a program, and quoteArgument
 * wraps one argument so that splitCommandLine reads it back. The tests supply file existence only
 * through filesNamed's fixed set of names, and the last test joins quoting and splitting in a
 * round trip.
 */
#include "platform/process/WindowsCommandLine.h"

#include <gtest/gtest.h>

#include <set>

using namespace kestrova::platform;

namespace {

using Words = std::vector<std::string>;

// The set uses std::less<>, which makes lookup transparent, so contains takes the string_view
// directly without building a std::string; a match must be exact, byte for byte and case for case.
std::function<bool(std::string_view)> filesNamed(std::set<std::string, std::less<>> files)
{
    // The set is moved into the lambda so the returned callback owns it and stays valid after the
    // argument is gone.
    return [files = std::move(files)](std::string_view path) { return files.contains(path); };
}

} // namespace

// Backslashes count only before a quote. For example, four backslashes then a quote give two
// backslashes and open a quoted part, so `a\\\\"b c"` is one word `a\\b c`. Three backslashes then
// a quote give one backslash and a literal quote. A doubled quote inside quotes is a literal
// quote, an unclosed quote runs to the end, and "" is an empty word. In the first word a backslash
// before a quote stays literal and the quote closes, as `"C:\dir\"` shows. Blank or empty lines
// give no words.
TEST(WindowsCommandLine, SplitsArgumentsByTheRuntimeRules)
{
    struct Case {
        std::string_view line;
        Words words;
    };
    const Case cases[] = {
        {R"("C:\Program Files\Internet Explorer\iexplore.exe" -startmanager)",
         {R"(C:\Program Files\Internet Explorer\iexplore.exe)", "-startmanager"}},
        {"rundll32.exe shell32.dll,Control_RunDLL %1", {"rundll32.exe", "shell32.dll,Control_RunDLL", "%1"}},
        {"  a.exe\t\"b c\"   d  ", {"a.exe", "b c", "d"}},
        {R"(a.exe \"x\")", {"a.exe", R"("x")"}},
        {R"(a.exe a\\\\"b c" d)", {"a.exe", R"(a\\b c)", "d"}},
        {R"(a.exe a\\\"b)", {"a.exe", R"(a\"b)"}},
        {R"(a.exe C:\dir\file a\\b)", {"a.exe", R"(C:\dir\file)", R"(a\\b)"}},
        {R"(a.exe "a""b" c)", {"a.exe", R"(a"b)", "c"}},
        {R"(a.exe "" x)", {"a.exe", "", "x"}},
        {R"(a.exe "unterminated arg)", {"a.exe", "unterminated arg"}},
        {R"("C:\dir\"  x)", {R"(C:\dir\)", "x"}},
        {R"(C:\a"b c"\d.exe x)", {R"(C:\ab c\d.exe)", "x"}},
        {"   ", {}},
        {"", {}},
    };
    // Streaming c.line names the failing input in the message, since the loop runs every case
    // under one test.
    for (const auto& c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.words) << c.line;
}

// An unquoted program with spaces is matched prefix by prefix against exists, trying .exe where
// there is no extension, so `app /a` finds app.exe. When no prefix exists, the first
// blank-separated word is the program. A `\digits` suffix after a .dll is left out of the program
// even when the file is missing. Arguments start after the blanks that follow the program and keep
// their own spacing, trailing blanks included ("-a  ").
TEST(WindowsCommandLine, CutsTheProgramOutAsProcessStartDoes)
{
    const auto exists = filesNamed({
        R"(C:\Program Files\App\app.exe)",
        R"(C:\Program Files\Common Files\x.dll)",
        R"(C:\windows\system32\vbscript.dll)",
        R"(C:\apps\tool.exe)",
        "rundll32.exe",
    });
    struct Case {
        std::string_view line;
        std::string program;
        std::string arguments;
    };
    const Case cases[] = {
        {R"("C:\Program Files\Internet Explorer\iexplore.exe" -startmanager)",
         R"(C:\Program Files\Internet Explorer\iexplore.exe)", "-startmanager"},
        {"rundll32.exe shell32.dll,Control_RunDLL %1", "rundll32.exe", "shell32.dll,Control_RunDLL %1"},
        {R"(C:\Program Files\App\app.exe /a /b)", R"(C:\Program Files\App\app.exe)", "/a /b"},
        {R"(C:\Program Files\App\app /a)", R"(C:\Program Files\App\app.exe)", "/a"},
        {"%1", "%1", ""},
        {R"("C:\x y\a.exe" "%1")", R"(C:\x y\a.exe)", R"("%1")"},
        {R"(\\server\share\a.exe /s)", R"(\\server\share\a.exe)", "/s"},
        {R"(C:\windows\system32\vbscript.dll\2)", R"(C:\windows\system32\vbscript.dll)", ""},
        {R"(C:\Program Files\Common Files\x.dll\12)", R"(C:\Program Files\Common Files\x.dll)", ""},
        {R"(C:\missing\lib.dll\3)", R"(C:\missing\lib.dll)", ""},
        {R"("C:\missing dir\lib.dll\3")", R"(C:\missing dir\lib.dll)", ""},
        {R"(C:\5)", R"(C:\5)", ""},
        {R"(C:\WINNT\notepad.exe %1)", R"(C:\WINNT\notepad.exe)", "%1"},
        {R"(C:\Program Files\Missing\m.exe -x)", R"(C:\Program)", R"(Files\Missing\m.exe -x)"},
        {"   C:\\apps\\tool.exe   -a  ", R"(C:\apps\tool.exe)", "-a  "},
        {R"("unterminated path)", "unterminated path", ""},
        {R"("C:\apps\tool.exe"-a)", R"(C:\apps\tool.exe)", "-a"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // extractProgram must give the same program as splitProgram for every line.
        const ProgramAndArguments parts = splitProgram(c.line, exists);
        EXPECT_EQ(parts.program, c.program) << c.line;
        EXPECT_EQ(parts.arguments, c.arguments) << c.line;
        EXPECT_EQ(extractProgram(c.line, exists), c.program) << c.line;
    }
}

TEST(WindowsCommandLine, TheShortestExistingPrefixIsTheProgram)
{
    // As on the platform: a file C:\Program takes every unquoted path below C:\Program Files.
    const auto exists = filesNamed({R"(C:\Program.exe)", R"(C:\Program Files\App\app.exe)"});
    // Unquoted, the prefix "C:\Program" is tried before longer ones and exists as C:\Program.exe,
    // so it wins. Quoting the path is the only way to reach the longer file.
    EXPECT_EQ(extractProgram(R"(C:\Program Files\App\app.exe /a)", exists), R"(C:\Program.exe)");
    EXPECT_EQ(extractProgram(R"("C:\Program Files\App\app.exe" /a)", exists), R"(C:\Program Files\App\app.exe)");
}

TEST(WindowsCommandLine, ProgramNamesWithoutExtensionAlsoTryExe)
{
    // Only the last path component is checked for a dot, so `my.apps` in a directory still gets
    // .exe tried. A name that already has an extension, or that ends in a backslash, gives only
    // itself.
    EXPECT_EQ(programFileCandidates("regedit"), (Words{"regedit", "regedit.exe"}));
    EXPECT_EQ(programFileCandidates(R"(C:\my.apps\tool)"), (Words{R"(C:\my.apps\tool)", R"(C:\my.apps\tool.exe)"}));
    EXPECT_EQ(programFileCandidates("regedit.exe"), (Words{"regedit.exe"}));
    EXPECT_EQ(programFileCandidates(R"(C:\dir\)"), (Words{R"(C:\dir\)"}));
}

// An argument is left bare only when it is non-empty and has no blank or quote. Otherwise it is
// wrapped in quotes. Backslashes before an inner quote are doubled and the quote is escaped, so
// `a\"b` becomes `"a\\\"b"`. Trailing backslashes are doubled too, so `C:\Program Files\` ends in
// `\\"` and its last backslash cannot escape the closing quote.
TEST(WindowsCommandLine, QuotesArgumentsThatNeedIt)
{
    struct Case {
        std::string_view argument;
        std::string_view quoted;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {R"(C:\dir\file.reg)", R"(C:\dir\file.reg)"},
        {"", R"("")"},
        {R"(C:\Program Files\App\Keys\1.reg)", R"("C:\Program Files\App\Keys\1.reg")"},
        {R"(HKEY_CURRENT_USER\Software\My App)", R"("HKEY_CURRENT_USER\Software\My App")"},
        {R"(C:\Program Files\)", R"("C:\Program Files\\")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(a\"b)", R"("a\\\"b")"},
        {"tab\there", "\"tab\there\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quoteArgument(c.argument), c.quoted) << c.argument;
}

TEST(WindowsCommandLine, QuotedArgumentsReadBackUnchanged)
{
    const std::string_view arguments[] = {
        "", " ", "a b", R"(\)", R"(\\)", R"(a\)", R"(a\\ b\\)", R"(")", R"(\")", R"(\\"\\)", R"("")",
        R"(C:\Program Files\)", "x\ty", R"(%1)", "\"quoted\" and \\\"escaped\\\"",
    };
    for (const auto argument : arguments) {
        // Quoting the same argument twice on one line also shows that trailing backslashes or
        // quotes in the first copy do not spill into the second.
        const std::string line = "program.exe " + quoteArgument(argument) + " " + quoteArgument(argument);
        EXPECT_EQ(splitCommandLine(line), (Words{"program.exe", std::string(argument), std::string(argument)}))
            << line;
    }
}
