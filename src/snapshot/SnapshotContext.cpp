/*
 * Finds the snapshot's host folder and ends the program from deep inside a handler.
 */
#include "snapshot/SnapshotContext.h"

namespace kestrova::snapshot {

platform::Result<SnapshotFiles> locateSnapshotFiles(const platform::PathResolver& paths, std::string_view appDir)
{
    auto folder = paths.toHostPath(appDir);
    if (!folder)
        return platform::Error{"the machine has no drive for the program's folder", std::string(appDir)};
    return SnapshotFiles(std::move(*folder));
}

// Throwing after requestEnd means endProgram never returns to its caller.
void endProgram(system::UserInterface& ui)
{
    ui.requestEnd();
    throw system::ProgramEndRequested();
}

} // namespace kestrova::snapshot
