// Windows command lines: split into arguments, the program cut out of them, arguments quoted.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::platform {

// The arguments of a command line by the platform's C runtime rules. Blanks and tabs outside
// quotes separate arguments; a quote starts or ends a quoted part; 2n backslashes before a quote
// give n backslashes and the quote acts, 2n+1 give n backslashes and a literal quote; backslashes
// before anything else are literal; "" inside a quoted part gives a literal quote and the part
// goes on. The first argument, the program, follows the program-name rule: quotes only delimit
// and backslashes are always literal.
std::vector<std::string> splitCommandLine(std::string_view commandLine);
// The arguments of a text that holds arguments only (no program), by the same rules.
std::vector<std::string> splitArguments(std::string_view arguments);

// A command line cut into the program and the text of its arguments.
struct ProgramAndArguments {
    std::string program;
    std::string arguments; // the rest of the line, leading blanks removed
};

// Cuts the program out of a command line the way the platform's process start finds it:
//   - a program in quotes is the text between them;
//   - otherwise each prefix of the line that ends before a blank is tried, shortest first; the
//     first that names an existing file, as written or with ".exe" appended when its last
//     component has no extension, is the program (in the form that exists);
//   - otherwise the first word is the program.
// A trailing resource index ("\2" in C:\windows\system32\vbscript.dll\2) is not part of the
// file: a candidate that does not exist is also tried without it, and the program never keeps
// one. `fileExists` answers for a Windows path (absolute, or a bare name the caller looks up).
ProgramAndArguments splitProgram(std::string_view commandLine,
                                 const std::function<bool(std::string_view windowsPath)>& fileExists);
std::string extractProgram(std::string_view commandLine,
                           const std::function<bool(std::string_view windowsPath)>& fileExists);

// The names under which a program is looked for: the name itself and, when its last component
// has no extension, the name with ".exe" appended.
std::vector<std::string> programFileCandidates(std::string_view program);

// An argument written so that splitCommandLine reads it back unchanged: as it is when it holds no
// blank, tab, line break or quote and is not empty; otherwise in quotes with the backslashes and
// quotes inside escaped. A path with blanks therefore comes out quoted.
std::string quoteArgument(std::string_view argument);

} // namespace kestrova::platform
