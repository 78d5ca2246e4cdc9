// One machine folder (a Wine prefix) opened for work: its registry, its drives and paths, and
// the programs that can be started on it.
#pragma once

#include "platform/Result.h"
#include "platform/machine/PathResolver.h"
#include "platform/process/ProgramLauncher.h"
#include "platform/registry/Registry.h"

#include <filesystem>
#include <memory>

namespace kestrova::platform {

class Machine {
public:
    // Opens a folder that holds a prefix layout (system.reg or dosdevices); refuses anything
    // else with a message naming the folder, and a registry that does not load.
    static Result<std::unique_ptr<Machine>> open(const std::filesystem::path& folder);

    const std::filesystem::path& folder() const { return m_folder; }
    Registry& registry() { return *m_registry; }
    const PathResolver& paths() const { return m_paths; }
    ProgramLauncher& launcher() { return m_launcher; }

private:
    Machine(std::filesystem::path folder, std::unique_ptr<Registry> registry);

    std::filesystem::path m_folder;
    std::unique_ptr<Registry> m_registry;
    PathResolver m_paths;
    ProgramLauncher m_launcher;
};

} // namespace kestrova::platform
