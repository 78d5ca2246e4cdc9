/*
 * Finds the user's data and config folders from an environment lookup. A home that is not absolute
 * yields none, and an XDG variable that is unset or relative falls back to a folder under home.
 */
#include "cleaner/DesktopFolders.h"

#include "platform/machine/MachineLocator.h"

#include <cstdlib>
#include <string_view>

namespace kestrova::cleaner {

namespace fs = std::filesystem;

std::optional<DesktopFolders> DesktopFolders::fromEnvironment(const std::function<std::string(const char*)>& variable)
{
    DesktopFolders folders;
    folders.home = variable("HOME");
    if (!folders.home.is_absolute())
        return std::nullopt;
    const auto dataHome = variable("XDG_DATA_HOME");
    const auto configHome = variable("XDG_CONFIG_HOME");
    // Relative values are to be ignored, as the base directory rules say.
    folders.dataHome = fs::path(dataHome).is_absolute() ? fs::path(dataHome) : folders.home / ".local" / "share";
    // Example: HOME=/home/u with XDG_CONFIG_HOME unset or set to "cfg" gives /home/u/.config.
    folders.configHome = fs::path(configHome).is_absolute() ? fs::path(configHome) : folders.home / ".config";
    return folders;
}

std::optional<DesktopFolders> DesktopFolders::ofThisUser()
{
    const auto environment = platform::HostEnvironment::fromProcess();
    return fromEnvironment([&](const char* name) -> std::string {
        // Only HOME comes from the host environment; every other name is read with getenv, and an
        // unset variable reads as "".
        if (std::string_view(name) == "HOME")
            return environment.home.value_or("");
        const char* value = std::getenv(name);
        return value ? value : "";
    });
}

} // namespace kestrova::cleaner
