// Sorts arbitrary command-line words into options and a command, as the program does with its
// argv, then the words of the commands that have a parser of their own (clean, regedit); checks
// that the command and its words are the words after the options, untouched, and that the
// registry editor's file and key are words it was given. An input is a process's command line in
// the form of /proc/<pid>/cmdline: each word ends in a NUL, the first is the program's own name.
#include "cleaner/CleanCommand.h"
#include "cli/Invocation.h"
#include "platform/regedit/RegeditArguments.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace kestrova;

namespace {

std::vector<std::string> wordsAfterTheProgramName(std::string_view commandLine)
{
    std::vector<std::string> words;
    for (std::size_t start = 0; start < commandLine.size();) {
        const std::size_t end = std::min(commandLine.find('\0', start), commandLine.size());
        words.emplace_back(commandLine.substr(start, end - start));
        start = end + 1;
    }
    if (!words.empty())
        words.erase(words.begin());
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto words = wordsAfterTheProgramName(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto invocation = cli::parseInvocation(words);
    if (!invocation)
        return 0;
    if (invocation->machineFolder && invocation->machineFolder->empty())
        std::abort();
    if (!invocation->command.empty()) {
        const std::size_t commandAt = words.size() - invocation->arguments.size() - 1;
        if (words[commandAt] != invocation->command ||
            !std::equal(invocation->arguments.begin(), invocation->arguments.end(), words.begin() + commandAt + 1))
            std::abort();
    }
    if (invocation->command == "clean")
        (void)cleaner::parseCleanArguments(invocation->arguments);
    if (invocation->command == "regedit") {
        const auto request = platform::parseRegeditArguments(invocation->arguments);
        const auto isArgument = [&](const std::string& word) {
            return std::ranges::find(invocation->arguments, word) != invocation->arguments.end();
        };
        if (request && (!isArgument(request->file) ||
                        (request->action == platform::RegeditRequest::Action::Export && !isArgument(request->key))))
            std::abort();
    }
    return 0;
}
