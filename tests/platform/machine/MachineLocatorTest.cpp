/*
 * Checks how chooseMachineFolder picks the machine folder. A command-line option comes first, then
 * WINEPREFIX, then ~/.wine when the environment's flag for it is set, and otherwise a sample
 * machine under the XDG data home or ~/.local/share. Empty values count as unset and a relative
 * data home is skipped. fromProcess is then checked against the real environment.
 */
#include "platform/machine/MachineLocator.h"

#include <gtest/gtest.h>

using namespace kestrova::platform;
using Source = MachineChoice::Source;

TEST(MachineLocator, ChoosesTheFirstFolderThatIsGiven)
{
    struct Case {
        const char* name;
        std::optional<std::string> commandLine;
        HostEnvironment environment;
        std::filesystem::path folder;
        Source source;
    };
    // Fields run name, option, environment (WINEPREFIX, home, data home, ~/.wine flag), expected
    // folder and source; the relative "data" row falls through to the same folder as the default
    // data home.
    const Case cases[] = {
        {"option wins", "/m", {"/prefix", "/home/u", "/data", true}, "/m", Source::CommandLine},
        {"WINEPREFIX", std::nullopt, {"/prefix", "/home/u", "/data", true}, "/prefix", Source::WinePrefixVariable},
        {"empty WINEPREFIX is unset", std::nullopt, {"", "/home/u", {}, true}, "/home/u/.wine", Source::HomeWine},
        {"~/.wine", std::nullopt, {{}, "/home/u", "/data", true}, "/home/u/.wine", Source::HomeWine},
        {"XDG data home", std::nullopt, {{}, "/home/u", "/data", false}, "/data/kestrova/sample-machine",
         Source::SampleMachine},
        {"default data home", std::nullopt, {{}, "/home/u", {}, false},
         "/home/u/.local/share/kestrova/sample-machine", Source::SampleMachine},
        {"relative XDG data home is ignored", std::nullopt, {{}, "/home/u", "data", false},
         "/home/u/.local/share/kestrova/sample-machine", Source::SampleMachine},
        {"empty option is unset", "", {{}, "/home/u", {}, false}, "/home/u/.local/share/kestrova/sample-machine",
         Source::SampleMachine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MachineChoice choice = chooseMachineFolder(c.commandLine, c.environment);
        EXPECT_EQ(choice.folder, c.folder);
        EXPECT_EQ(choice.source, c.source);
    }
}

TEST(MachineLocator, ReadsTheProcessEnvironment)
{
    const char* saved = std::getenv("WINEPREFIX");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("WINEPREFIX", "/some/prefix", 1);
    const HostEnvironment environment = HostEnvironment::fromProcess();
    // Restored before any expectation, so a failure cannot leave the variable changed for later
    // tests.
    if (previous)
        ::setenv("WINEPREFIX", previous->c_str(), 1);
    else
        ::unsetenv("WINEPREFIX");
    EXPECT_EQ(environment.winePrefix, "/some/prefix");
    EXPECT_TRUE(environment.home.has_value());
}
