// The state that the windows of the program and the tools they start share: what the main
// window publishes to the cleaner, the review tools and the startup editor, and the program-wide
// values set at start-up and by the registration pass.
#pragma once

#include <string>

namespace kestrova::shell {

// The public variables of the main window.
struct MainWindowState {
    // A run shows its progress in the description line: the pointer leaves that line alone.
    bool descriptionInUse = false;
    // The undo file was started in this cleaning run.
    bool undoFileStarted = false;
    // The current undo file is already filed in the Keys folder.
    bool undoFileFiled = false;
};

struct ShellGlobals {
    // The program was started with the command line "main" by the maker's launcher.
    bool startedByLauncher = false;
    // The two system sounds as they were before the registration pass silenced them; empty when
    // they were not silenced. The main window's close box writes them back.
    std::string savedExclamationSound;
    std::string savedAsteriskSound;
};

} // namespace kestrova::shell
