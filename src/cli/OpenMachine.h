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
};

// --machine DIR, else $WINEPREFIX, else ~/.wine, else the sample machine, which is created on
// first use. Using the sample machine is said on `notices`, since the user gave no machine.
platform::Result<OpenedMachine> openMachine(const std::optional<std::string>& commandLineFolder,
                                            const platform::HostEnvironment& environment, std::ostream& notices);

} // namespace kestrova::cli
