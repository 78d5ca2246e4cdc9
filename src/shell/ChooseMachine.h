// Asking which Wine prefix to work on before the windows start, for the command line, which
// includes nothing of Qt: the rows to show and the question.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::shell {

struct ChooserRow {
    std::string text;    // what the row says: the kind, the name, the path
    std::string tooltip; // more about the prefix (architecture, size, wineserver)
};

// Shows the chooser and waits for the answer; a QApplication must exist.
std::optional<std::size_t> chooseMachine(const std::vector<ChooserRow>& rows, std::size_t preselected);

} // namespace kestrova::shell
