/*
 * Splits the command line's words into leading options, a command and that command's own words;
 * options after the command are left to it. A help or version word only sets the request, so the
 * options after it are still checked and a bad one still fails the parse; of --help and --version,
 * the last one given wins.
 */
#include "cli/Invocation.h"

namespace kestrova::cli {

using platform::Error;

platform::Result<Invocation> parseInvocation(const std::vector<std::string>& words)
{
    Invocation invocation;
    std::size_t i = 0;
    // The first word not beginning with "-" ends the options; a lone "-" or "--" does begin with
    // one and is refused as an unknown option.
    for (; i < words.size() && words[i].starts_with("-"); ++i) {
        const std::string& word = words[i];
        if (word == "--help" || word == "-h") {
            invocation.request = Invocation::Request::ShowHelp;
        } else if (word == "--version") {
            invocation.request = Invocation::Request::ShowVersion;
        } else if (word == "--machine" || word.starts_with("--machine=")) {
            std::string folder;
            if (word == "--machine") {
                if (++i == words.size())
                    return Error{"--machine needs a folder"};
                folder = words[i];
            } else {
                folder = word.substr(std::string("--machine=").size());
            }
            if (folder.empty())
                return Error{"--machine needs a folder"};
            invocation.machineFolder = folder;
        } else {
            return Error{"unknown option " + word + " (see kestrova --help)"};
        }
    }
    if (i < words.size()) {
        // An empty word (kestrova "" …) is a slip, not a request for the windows.
        if (words[i].empty())
            return Error{"the command is empty (see kestrova --help)"};
        invocation.command = words[i];
        invocation.arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());
    }
    return invocation;
}

} // namespace kestrova::cli
