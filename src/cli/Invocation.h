// The words of the program's command line, sorted into options and a command.
#pragma once

#include "platform/Result.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrova::cli {

struct Invocation {
    enum class Request { RunCommand, ShowHelp, ShowVersion };

    Request request = Request::RunCommand;
    std::optional<std::string> machineFolder; // --machine DIR
    std::string command;                      // "" opens the windows
    std::vector<std::string> arguments;       // the words after the command
    bool processEndsAfter = false;            // see AfterRun (CommandLine.h); not a word
};

// Options come before the command; the command's own words are left to the command. A wrong
// option is refused with one line that says what is wrong.
platform::Result<Invocation> parseInvocation(const std::vector<std::string>& words);

} // namespace kestrova::cli
