/*
 * Turns the --machine word into a folder and opens the machine in it. resolveMachineWord runs
 * first and may replace a prefix name with its path; chooseMachineFolder then applies its
 * fallbacks, the sample machine is created when chosen and missing, and the process takes on the
 * folder's owner before Machine::open reads anything.
 */
#include "cli/OpenMachine.h"

#include "cli/PrefixDiscovery.h"
#include "cli/SampleMachine.h"
#include "platform/machine/MachineOwner.h"

#include <ostream>
#include <system_error>

namespace kestrova::cli {

platform::Result<std::optional<std::string>> resolveMachineWord(const std::optional<std::string>& word,
                                                                const platform::HostEnvironment& environment)
{
    std::error_code error;
    // A word holding a slash, or naming a folder, relative to the working folder, that holds
    // system.reg, is taken as a path; an error from exists counts as no such file.
    if (!word || word->find('/') != std::string::npos ||
        std::filesystem::exists(*word / std::filesystem::path("system.reg"), error))
        return word;
    // The probe answers false for every prefix, since only names are compared here, so no
    // wineserver is looked for.
    const auto prefixes = findPrefixes(environment, [](const std::filesystem::path&) { return false; });
    const auto named = prefixesNamed(prefixes, *word);
    if (named.size() > 1) {
        std::string paths;
        for (const FoundPrefix* prefix : named)
            paths += (paths.empty() ? "" : ", ") + prefix->path.string();
        return platform::Error{"--machine " + *word + " names more than one prefix (" + paths + "); give its folder"};
    }
    // A word that matches no prefix is passed on unchanged for chooseMachineFolder to handle.
    if (named.empty())
        return word;
    return std::optional<std::string>(named.front()->path.string());
}

platform::Result<OpenedMachine> openMachine(const std::optional<std::string>& commandLineWord,
                                            const platform::HostEnvironment& environment, std::ostream& notices)
{
    const auto commandLineFolder = resolveMachineWord(commandLineWord, environment);
    if (!commandLineFolder)
        return commandLineFolder.error();
    const platform::MachineChoice choice = platform::chooseMachineFolder(*commandLineFolder, environment);
    std::error_code sameError;
    // A folder named explicitly that is the sample folder also counts as the sample; when
    // equivalent reports an error it yields false.
    const bool isSample = choice.source == platform::MachineChoice::Source::SampleMachine ||
                          std::filesystem::equivalent(choice.folder, samplePrefixFolder(environment), sameError);
    if (choice.source == platform::MachineChoice::Source::SampleMachine) {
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
    return OpenedMachine{std::move(machine).value(), isSample, choice.folder};
}

} // namespace kestrova::cli
