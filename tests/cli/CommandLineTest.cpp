/*
 * Exercises the command-line front end. parseInvocation separates the global --machine option from
 * the command and its arguments. runWords then runs whole commands, and the tests check exit
 * status and output: 2 with a single "kestrova: " line for wrong usage, 0 for help and version,
 * and 1 when a machine folder or key is missing. Tests that need a machine create one with
 * sample-machine in a temporary folder and remove it at the end.
 */
#include "cli/CommandLine.h"
#include "cli/Invocation.h"

#include "RunWords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace kestrova::cli;

namespace {

using kestrova::cli::testing::Outcome;
using kestrova::cli::testing::runWords;

} // namespace

TEST(Invocation, SortsOptionsFromTheCommand)
{
    // --machine takes the next word as its value. Words after the command, slash options such as
    // /E included, pass through unchanged as arguments.
    auto parsed = parseInvocation({"--machine", "/tmp/pfx", "regedit", "/E", "out.reg", "HKEY_CURRENT_USER\\Software"});
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->machineFolder, "/tmp/pfx");
    EXPECT_EQ(parsed->command, "regedit");
    EXPECT_EQ(parsed->arguments, (std::vector<std::string>{"/E", "out.reg", "HKEY_CURRENT_USER\\Software"}));

    // The --machine=value form is accepted as well, and options after the command stay with the
    // command.
    parsed = parseInvocation({"--machine=/x", "clean", "--dry-run"});
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->machineFolder, "/x");
    EXPECT_EQ(parsed->arguments, std::vector<std::string>{"--dry-run"});

    // An empty word list parses successfully, with an empty command.
    parsed = parseInvocation({});
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->command, "");
}

TEST(CommandLine, WrongUsageExitsWithStatusTwoAndOneLine)
{
    // The cases are: --machine without a value or with an empty one; an unknown global option; an
    // unknown command; sample-machine with no folder or with two; an unknown clean option; an
    // empty command word; and an empty word before the command.
    const std::vector<std::vector<std::string>> cases = {
        {"--machine"}, {"--machine="}, {"--frobnicate"}, {"frobnicate"}, {"sample-machine"},
        {"sample-machine", "a", "b"}, {"clean", "--frobnicate"}, {""}, {"--machine", "/x", "", "clean"},
    };
    for (const auto& words : cases) {
        const Outcome outcome = runWords(words);
        EXPECT_EQ(outcome.status, 2) << ::testing::PrintToString(words);
        EXPECT_TRUE(outcome.err.starts_with("kestrova: ")) << outcome.err;
        // Counting newlines ensures each usage error is reported in exactly one line.
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
}

TEST(CommandLine, HelpDocumentsEveryCommand)
{
    const Outcome outcome = runWords({"--help"});
    EXPECT_EQ(outcome.status, 0);
    // Each item is matched only as a substring of the help text, so its order and layout are not
    // checked.
    for (const char* command : {"main", "clean", "--dry-run", "--remove-uncertain", "--no-dll", "--no-ocx",
                                "--no-fonts", "--slow", "snapshot start", "--scope", "snapshot finish", "--save",
                                "snapshot cancel", "undo", "regedit /E", "regedit [/S]", "startup list",
                                "sample-machine", "--machine", "--version", "machines", "--json", "--exit-code",
                                "undo --list", "snapshot list", "--machine NAME"})
        EXPECT_NE(outcome.out.find(command), std::string::npos) << command;
    // The version line is compared exactly, newline included.
    EXPECT_EQ(runWords({"--version"}).out, "kestrova 3.8.02\n");
}

TEST(CommandLine, StartupListsTheEntriesOfTheSampleMachine)
{
    // The process id in the folder name keeps concurrent test processes apart. remove_all clears a
    // folder left behind by an earlier run.
    const auto folder = std::filesystem::temp_directory_path() / ("kestrova-cli-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    ASSERT_EQ(runWords({"sample-machine", folder.string()}).status, 0);
    const Outcome listed = runWords({"--machine", folder.string(), "startup", "list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // Each listed line gives the key, the value name and the type, separated by tabs.
    EXPECT_NE(listed.out.find("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\tSampleNotes\tREG_SZ"),
              std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("GoneUpdater"), std::string::npos);

    const Outcome missing = runWords({"--machine", (folder / "nowhere").string(), "startup", "list"});
    // A missing machine folder is a failed run with status 1, not a usage error, since the words
    // themselves are valid.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no such machine folder"), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(CommandLine, RegeditExportsAndImportsBackWhatWasRemoved)
{
    const auto folder = std::filesystem::temp_directory_path() / ("kestrova-cli-reg-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    ASSERT_EQ(runWords({"sample-machine", folder.string()}).status, 0);
    const std::string machine = folder.string();
    // The export file lies inside the machine folder, so it is removed together with it at the
    // end.
    const std::string exported = (folder / "run.reg").string();
    const std::string runKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

    const Outcome exportRun = runWords({"--machine", machine, "regedit", "/E", exported, runKey});
    ASSERT_EQ(exportRun.status, 0) << exportRun.err;
    // startup delete takes the short key form HKCU\Run and a value name, and the following list
    // confirms the value is gone.
    ASSERT_EQ(runWords({"--machine", machine, "startup", "delete", "HKCU\\Run", "SampleNotes"}).status, 0);
    EXPECT_EQ(runWords({"--machine", machine, "startup", "list"}).out.find("SampleNotes"), std::string::npos);

    // /S imports the exported file, and SampleNotes comes back with its REG_SZ type.
    const Outcome importRun = runWords({"--machine", machine, "regedit", "/S", exported});
    ASSERT_EQ(importRun.status, 0) << importRun.err;
    EXPECT_NE(runWords({"--machine", machine, "startup", "list"}).out.find("SampleNotes\tREG_SZ"), std::string::npos);

    // Exporting a key that does not exist fails with status 1.
    const Outcome missing = runWords({"--machine", machine, "regedit", "/E", exported, "HKEY_CURRENT_USER\\Nowhere"});
    EXPECT_EQ(missing.status, 1);
    std::filesystem::remove_all(folder);
}

TEST(CommandLine, SnapshotReportsTheFilesChangedBetweenTwoRuns)
{
    const auto folder = std::filesystem::temp_directory_path() / ("kestrova-cli-snap-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    ASSERT_EQ(runWords({"sample-machine", folder.string()}).status, 0);
    const std::string machine = folder.string();
    const auto windows = folder / "drive_c" / "windows";

    // The baseline is taken before one file is added and another deleted under drive_c/windows.
    // The report must name both.
    const Outcome baseline = runWords({"--machine", machine, "snapshot", "start", "--scope", "windows"});
    ASSERT_EQ(baseline.status, 0) << baseline.err;
    std::ofstream(windows / "system32" / "installed.dll") << "new";
    std::filesystem::remove(windows / "system32" / "samplebare.dll");

    const Outcome report = runWords({"--machine", machine, "snapshot", "finish"});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_NE(report.out.find("installed.dll"), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("samplebare.dll"), std::string::npos) << report.out;
    // samplelive.dll, which was left untouched, must not appear in the report.
    EXPECT_EQ(report.out.find("samplelive.dll"), std::string::npos) << report.out;
    std::filesystem::remove_all(folder);
}
