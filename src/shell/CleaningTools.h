// The main window's "Find file errors in the Registry": a cleaning run inside the
// click, shown in the main window, with the options of its check boxes.
#pragma once

#include "cleaner/CleaningPhase.h"

#include <memory>
#include <vector>

namespace kestrova::shell {

class MainWindow;
class ShellApplication;

// Runs the phases given (the standard ones: cleaner::cleaningPhases()) after asking first.
void findFileErrors(ShellApplication& app, MainWindow& mainWindow,
                    std::vector<std::unique_ptr<cleaner::CleaningPhase>> phases);

} // namespace kestrova::shell
