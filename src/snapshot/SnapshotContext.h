// What the snapshot's windows and its command work with: the service layer, the machine's paths,
// whoever shows the program, and the application folder.
#pragma once

#include "platform/Result.h"
#include "platform/machine/PathResolver.h"
#include "platform/registry/Registry.h"
#include "snapshot/SnapshotFiles.h"
#include "snapshot/SnapshotSettings.h"
#include "system/SystemServices.h"
#include "system/UserInterface.h"

#include <functional>
#include <string>
#include <string_view>

namespace kestrova::snapshot {

struct SnapshotContext {
    system::SystemServices& services;
    const platform::PathResolver& paths;
    platform::Registry& registry; // the machine's, which the snapshot also records and compares
    system::UserInterface& ui;
    std::string appDir;  // Windows path, without a closing backslash
    SnapshotFiles files; // appDir's host folder
    // Starts the maker's launcher again; given only when the launcher started the program.
    std::function<void()> restartLauncher;

    SnapshotSettings settings() const { return SnapshotSettings(services.settings); }
};

// The host folder of appDir; an error when the machine has no drive for it.
platform::Result<SnapshotFiles> locateSnapshotFiles(const platform::PathResolver& paths, std::string_view appDir);

// Asks the program to end and unwinds to the guard around the event handler.
[[noreturn]] void endProgram(system::UserInterface& ui);

} // namespace kestrova::snapshot
