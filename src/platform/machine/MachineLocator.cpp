/*
 * Gathers the environment values that decide the machine folder, then picks the folder from them
 * in a fixed order.
 */
#include "platform/machine/MachineLocator.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace kestrova::platform {

namespace {

std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    // An empty value is treated as unset, so HOME="" falls back to the password database.
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

std::optional<std::string> homeFromPasswordDatabase()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // Any failure, including a user id with no entry, gives no home.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return std::nullopt;
    return std::string(found->pw_dir);
}

bool isSet(const std::optional<std::string>& text) { return text && !text->empty(); }

} // namespace

HostEnvironment HostEnvironment::fromProcess()
{
    HostEnvironment environment;
    environment.winePrefix = variable("WINEPREFIX");
    environment.home = variable("HOME");
    if (!environment.home)
        environment.home = homeFromPasswordDatabase();
    environment.xdgDataHome = variable("XDG_DATA_HOME");
    std::error_code error;
    // Checked once here so that chooseMachineFolder touches no file system; is_directory follows
    // links, and an error counts as absent.
    environment.homeWineExists =
        environment.home && std::filesystem::is_directory(std::filesystem::path(*environment.home) / ".wine", error);
    return environment;
}

MachineChoice chooseMachineFolder(std::optional<std::string> commandLineFolder, const HostEnvironment& environment)
{
    using Source = MachineChoice::Source;
    if (isSet(commandLineFolder))
        return {*commandLineFolder, Source::CommandLine};
    if (isSet(environment.winePrefix))
        return {*environment.winePrefix, Source::WinePrefixVariable};
    // Without a home, this is empty and the paths below become relative, such as
    // .local/share/kestrova/sample-machine.
    const std::filesystem::path home = isSet(environment.home) ? *environment.home : std::string();
    // isSet is checked as well, because a home of "" from the password database would have made
    // homeWineExists test a relative .wine.
    if (isSet(environment.home) && environment.homeWineExists)
        return {home / ".wine", Source::HomeWine};
    std::filesystem::path dataHome = home / ".local" / "share";
    if (isSet(environment.xdgDataHome) && std::filesystem::path(*environment.xdgDataHome).is_absolute())
        dataHome = *environment.xdgDataHome;
    return {dataHome / "kestrova" / "sample-machine", Source::SampleMachine};
}

} // namespace kestrova::platform
