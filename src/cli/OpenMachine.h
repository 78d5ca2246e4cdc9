// Finding and opening the machine folder a command works on.
#pragma once

#include "platform/Machine.h"
#include "platform/machine/MachineLocator.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace kestrova::cli {

struct OpenedMachine {
    std::unique_ptr<platform::Machine> machine;
    bool isSample = false;
    std::filesystem::path folder; // as chosen, for captions
};

// A --machine word that is no prefix folder and has no slash may be the name of a bottle, a game
// folder or a Steam app (its name or number) as `kestrova machines` lists it: when exactly one
// prefix found bears it, its folder. Another word is returned as it is; an ambiguous name is an
// error that lists the candidates.
platform::Result<std::optional<std::string>> resolveMachineWord(const std::optional<std::string>& word,
                                                                const platform::HostEnvironment& environment);

// --machine DIR (or NAME, see above), else $WINEPREFIX, else ~/.wine, else the sample machine, which is created on
// first use. Using the sample machine is said on `notices`, since the user gave no machine.
platform::Result<OpenedMachine> openMachine(const std::optional<std::string>& commandLineWord,
                                            const platform::HostEnvironment& environment, std::ostream& notices);

} // namespace kestrova::cli
