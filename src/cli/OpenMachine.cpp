#include "cli/OpenMachine.h"

#include "cli/SampleMachine.h"
#include "platform/machine/MachineOwner.h"

#include <ostream>
#include <system_error>

namespace kestrova::cli {

platform::Result<OpenedMachine> openMachine(const std::optional<std::string>& commandLineFolder,
                                            const platform::HostEnvironment& environment, std::ostream& notices)
{
    const platform::MachineChoice choice = platform::chooseMachineFolder(commandLineFolder, environment);
    const bool isSample = choice.source == platform::MachineChoice::Source::SampleMachine;
    if (isSample) {
        std::error_code error;
        if (!std::filesystem::exists(choice.folder, error)) {
            if (platform::Status created = createSampleMachine(choice.folder); !created)
                return created.error();
        }
        notices << "No machine given and no Wine prefix found: using the sample machine in "
                << choice.folder.string() << std::endl; // shown before the windows take over
    }
    // Before the first read, as Wine checks the owner before it starts.
    if (platform::Status owner = platform::workAsOwnerOf(choice.folder); !owner)
        return owner.error();
    auto machine = platform::Machine::open(choice.folder);
    if (!machine)
        return machine.error();
    return OpenedMachine{std::move(machine).value(), isSample};
}

} // namespace kestrova::cli
