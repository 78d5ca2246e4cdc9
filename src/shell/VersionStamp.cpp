#include "shell/VersionStamp.h"

#include "shell/ApplicationFolder.h"
#include "shell/MachineFiles.h"

#include <cctype>
#include <charconv>

namespace kestrova::shell {

using system::SettingsStore;

namespace {

constexpr std::string_view StampValueName = "Section";

std::string stampKey()
{
    return SettingsStore::sectionKey("Kestrova", "Content");
}

// The number at the start of a text, as the program has always read numbers from text: leading
// blanks skipped, digits up to the first other character, 0 when there are none.
std::int64_t leadingNumber(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    std::int64_t number = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    return parsed.ec == std::errc() ? number : 0;
}

} // namespace

std::int64_t readVersionStamp(system::RegistryAccess& registry)
{
    const std::string value = registry.GetRegValue(stampKey(), StampValueName, system::CurrentUser);
    if (!registry.regIsString && value.size() <= 1)
        return 0;
    return leadingNumber(value);
}

void writeVersionStamp(system::RegistryAccess& registry)
{
    constexpr std::int32_t binaryType = 3;
    static_cast<void>(registry.SetRegValue(stampKey(), StampValueName, std::to_string(CurrentVersionStamp),
                                           system::CurrentUser, binaryType));
}

std::string versionCaption(std::int64_t stamp)
{
    const std::string digits = std::to_string(stamp);
    const auto part = [&digits](std::size_t start, std::size_t length) {
        return start < digits.size() ? digits.substr(start, length) : std::string();
    };
    return "Version: " + part(0, 1) + "." + part(1, 1) + "." + part(2, 2);
}

void updateVersionStamp(system::SystemServices& services, const platform::PathResolver& paths,
                        system::UserInterface& ui)
{
    const std::int64_t stamp = readVersionStamp(services.registry);
    if (stamp == CurrentVersionStamp)
        return;
    const std::string list = std::string(ApplicationFolderPath) + "\\badfile.sfc";
    if (stamp != 0 && stamp < FirstCurrentListStamp && services.files.FileExists(list)) {
        // A move rather than a copy and a delete: the user's entries are never lost half-way, and
        // a list that cannot be set aside stays where it is.
        if (moveMachineFile(paths, list, std::string(ApplicationFolderPath) + "\\Badfile.old"))
            ui.ask("The file " + std::string(ApplicationFolderPath) +
                       "\\badfile.sfc has been renamed to Badfile.old. A new updated file will be installed.",
                   system::Buttons::Ok);
    }
    writeVersionStamp(services.registry);
}

} // namespace kestrova::shell
