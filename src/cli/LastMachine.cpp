/*
 * Finds, reads and writes the one-line file that keeps the last chosen prefix.
 */
#include "cli/LastMachine.h"

#include "platform/machine/AtomicFile.h"

#include <fstream>
#include <system_error>

namespace kestrova::cli {

namespace fs = std::filesystem;

std::optional<fs::path> lastMachineFile(const std::optional<std::string>& xdgConfigHome,
                                        const std::optional<std::string>& home)
{
    // The XDG rules ignore a relative value.
    if (xdgConfigHome && fs::path(*xdgConfigHome).is_absolute())
        return fs::path(*xdgConfigHome) / "kestrova" / "last-machine";
    // An XDG_CONFIG_HOME that is unset, empty or relative falls through to the home folder; when
    // neither is usable there is no file.
    if (home && !home->empty())
        return fs::path(*home) / ".config" / "kestrova" / "last-machine";
    return std::nullopt;
}

std::optional<fs::path> readLastMachine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    // A missing or unreadable file fails the first getline; only the first line is read, so
    // anything after it is ignored.
    if (!std::getline(in, line) || line.empty())
        return std::nullopt;
    return fs::path(line);
}

platform::Status rememberLastMachine(const fs::path& file, const fs::path& machine)
{
    const std::string path = machine.string();
    // A path with a line break could not be read back as the one line it must be.
    if (path.find('\n') != std::string::npos)
        return platform::Error{"the prefix's path holds a line break and cannot be remembered", file.string()};
    std::error_code error;
    // The config folder may not exist on first use; create_directories reports no error when it
    // already does.
    fs::create_directories(file.parent_path(), error);
    if (error)
        return platform::Error{"cannot create the folder: " + error.message(), file.parent_path().string()};
    return platform::writeFileAtomically(file, path + "\n", platform::Durability::Unflushed);
}

} // namespace kestrova::cli
