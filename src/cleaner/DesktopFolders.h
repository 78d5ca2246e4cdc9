// Where the user's desktop keeps its menus, file types and trash: $XDG_DATA_HOME and
// $XDG_CONFIG_HOME, else ~/.local/share and ~/.config.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kestrova::cleaner {

struct DesktopFolders {
    std::filesystem::path home;
    std::filesystem::path dataHome;
    std::filesystem::path configHome;

    // From the environment, given as a lookup so that tests pass their own. None when the home
    // folder is not known as an absolute path.
    static std::optional<DesktopFolders> fromEnvironment(const std::function<std::string(const char*)>& variable);
    // This process's user: its environment, the home folder from the password database when
    // $HOME is not set.
    static std::optional<DesktopFolders> ofThisUser();
};

} // namespace kestrova::cleaner
