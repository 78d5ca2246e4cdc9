#include "cli/TerminalWording.h"

#include <utility>

namespace kestrova::cli {

namespace {

// The windows' phrases and what a terminal user runs instead. Each phrase names a button of the
// windows; the messages that hold them come from the cleaning run and the snapshot.
constexpr std::pair<std::string_view, std::string_view> Phrases[] = {
    {"click on Undo Changes made in Registry or double click on the file ",
     "run kestrova undo, which imports the file "},
    {"click on Find File Errors in the Registry again", "run kestrova clean again"},
    {"by clicking on FINISH", "by running kestrova snapshot finish"},
};

} // namespace

std::string terminalWording(std::string_view text)
{
    std::string worded(text);
    for (const auto& [windows, terminal] : Phrases) {
        for (std::size_t at = worded.find(windows); at != std::string::npos;
             at = worded.find(windows, at + terminal.size()))
            worded.replace(at, windows.size(), terminal);
    }
    return worded;
}

} // namespace kestrova::cli
