// Which machine folder (Wine prefix) the program works on.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kestrova::platform {

// The parts of the host environment that decide the machine folder.
struct HostEnvironment {
    std::optional<std::string> winePrefix;  // $WINEPREFIX
    std::optional<std::string> home;        // $HOME, else the user's home from the password database
    std::optional<std::string> xdgDataHome; // $XDG_DATA_HOME
    bool homeWineExists = false;            // whether ~/.wine is a folder

    static HostEnvironment fromProcess();
};

struct MachineChoice {
    enum class Source { CommandLine, WinePrefixVariable, HomeWine, SampleMachine };

    std::filesystem::path folder;
    Source source = Source::SampleMachine;
};

// --machine DIR, else $WINEPREFIX, else ~/.wine when it exists, else the sample machine in
// $XDG_DATA_HOME/kestrova/sample-machine (~/.local/share/... when that variable is unset, empty
// or not absolute, as the XDG rules say). Empty texts count as unset. Without any home folder
// the sample machine lies under the current folder's .local/share.
MachineChoice chooseMachineFolder(std::optional<std::string> commandLineFolder, const HostEnvironment& environment);

} // namespace kestrova::platform
