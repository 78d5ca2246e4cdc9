// The program with its windows, from the start window to the end.
#pragma once

#include "platform/Machine.h"

#include <string>

namespace kestrova::shell {

// Shows the windows on the machine and returns when the program ends: 0, or 1 when the
// registry's changes could not be saved. startedByLauncher: the command line was "main".
// captionSuffix follows "NT Kestrova" in the windows' captions (e.g. "(sample machine)").
// Creates the QApplication unless one exists.
int runWindows(platform::Machine& machine, bool startedByLauncher, std::string captionSuffix);

} // namespace kestrova::shell
