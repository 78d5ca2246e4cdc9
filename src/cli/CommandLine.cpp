#include "cli/CommandLine.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cli {

namespace {

constexpr std::string_view usageText =
    "Usage: kestrova [--machine DIR] [COMMAND ...]\n"
    "\n"
    "Finishes what uninstallers leave behind, on a Wine prefix.\n"
    "\n"
    "Options:\n"
    "  --machine DIR   the machine folder (a Wine prefix) to work on\n"
    "  --help          show this text\n"
    "  --version       show the version\n";

} // namespace

int run(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    std::vector<std::string_view> words(argv + 1, argv + argc);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--help") {
            out << usageText;
            return 0;
        }
        if (words[i] == "--version") {
            out << "kestrova " << KESTROVA_VERSION << '\n';
            return 0;
        }
        if (words[i] == "--machine") {
            if (i + 1 == words.size()) {
                err << "kestrova: --machine needs a folder\n";
                return 2;
            }
            ++i;
            continue;
        }
        err << "kestrova: " << words[i] << ": not available yet\n";
        return 2;
    }
    err << "kestrova: the windows are not available yet\n";
    return 2;
}

} // namespace kestrova::cli
