// Finding the prefixes on a fake home that holds one prefix of every kind, with the broken ones a
// real home has (a bottle being made, without hives; a Proton app whose pfx link dangles), and
// picking one out by name.
#include "cli/PrefixDiscovery.h"
#include "RunWords.h"
#include "cli/MachinesCommand.h"
#include "cli/OpenMachine.h"
#include "cli/SteamFiles.h"
#include "platform/registry/WineserverLock.h"
#include "support/FakeWineserver.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

using namespace kestrova;
using namespace kestrova::cli;
namespace fs = std::filesystem;
using kestrova::testing::TempFolder;

namespace {

// Builds the smallest hive text the test needs. The #arch line is written only for a non-empty
// arch, so "" makes a prefix whose architecture is unknown (shown as "?").
std::string systemHive(std::string_view arch)
{
    std::string text = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n";
    if (!arch.empty())
        text += "#arch=" + std::string(arch) + "\n";
    return text + "\n[Software] 1797108728\n#time=1dd8a7aa6d97954\n";
}

struct FakeHome {
    TempFolder home;
    TempFolder elsewhere; // a second Steam library and a $WINEPREFIX outside the home

    // Makes a prefix folder with system.reg and a user.reg whose content is `user`. The default
    // "x" is one byte, so such a prefix's hive bytes are systemHive(arch).size() + 1.
    fs::path prefix(const fs::path& folder, std::string_view arch = "win64", std::string_view user = "x") const
    {
        fs::create_directories(folder);
        kestrova::testing::writeFile(folder / "system.reg", systemHive(arch));
        kestrova::testing::writeFile(folder / "user.reg", user);
        return folder;
    }

    // Discovery reads only this structure, not the process environment. A winePrefix left empty
    // stands for $WINEPREFIX being unset.
    platform::HostEnvironment environment(std::optional<std::string> winePrefix = std::nullopt) const
    {
        platform::HostEnvironment environment;
        environment.home = home.path().string();
        environment.winePrefix = std::move(winePrefix);
        return environment;
    }

    FakeHome()
    {
        prefix(home / ".wine", "win32");
        prefix(home / ".local/share/bottles/bottles/Office");
        home.folder(".local/share/bottles/bottles/Unfinished"); // no hives yet
        prefix(home / ".var/app/com.usebottles.bottles/data/bottles/bottles/Games");
        // A 1000-byte user.reg, so that this prefix's hive size differs from the others and its
        // hiveBytes can be checked against an exact sum.
        prefix(home / "Games/witcher", "win64", std::string(1000, 'u'));
        home.file("Games/readme.txt"); // a file beside the games is no game
        // An empty arch, so this prefix reports no architecture.
        prefix(home / ".PlayOnLinux/wineprefix/Notepad", "");

        // Steam: ~/.steam/steam leads to ~/.local/share/Steam (the same library, found once), whose
        // listing names a second library elsewhere.
        const fs::path steam = home / ".local/share/Steam";
        prefix(steam / "steamapps/compatdata/570/pfx");
        // The app manifest gives app 570 a name, which becomes its prefix's name.
        home.file(".local/share/Steam/steamapps/appmanifest_570.acf",
                  "\"AppState\"\n{\n\t\"appid\"\t\t\"570\"\n\t\"name\"\t\t\"Dota 2\"\n}\n");
        // A compatdata folder without pfx is not a prefix and must not be listed.
        home.folder(".local/share/Steam/steamapps/compatdata/228980"); // a runtime app without pfx
        fs::create_directories(home / ".steam");
        fs::create_directory_symlink(steam, home / ".steam/steam");
        // The library listing names two libraries: this one again, and the one elsewhere that
        // holds app 1245620. That app has no manifest, so its name falls back to its number.
        home.file(".local/share/Steam/steamapps/libraryfolders.vdf",
                  "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.string() +
                      "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + (elsewhere / "SteamLibrary").string() +
                      "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"1245620\"\t\t\"123\"\n\t\t}\n\t}\n}\n");
        prefix(elsewhere / "SteamLibrary/steamapps/compatdata/1245620/pfx");
        // A dangling pfx link: the app's prefix was deleted.
        elsewhere.folder("SteamLibrary/steamapps/compatdata/400");
        // The pfx link points at a folder that was never made.
        fs::create_directory_symlink(elsewhere / "gone", elsewhere / "SteamLibrary/steamapps/compatdata/400/pfx");
    }
};

struct Expected {
    fs::path path;
    PrefixKind kind;
    std::string name;
    std::optional<std::string> appId;
    std::optional<std::string> arch;
};

} // namespace

TEST(PrefixDiscovery, FindsOnePrefixOfEveryKindAndPassesOverBrokenOnes)
{
    const FakeHome fake;
    const fs::path winePrefix = fake.prefix(fake.elsewhere / "custom");
    // The probe answers false for every path, so no prefix should show a running wineserver.
    const auto found = findPrefixes(fake.environment(winePrefix.string()), [](const fs::path&) { return false; });

    // The order of this list is the order findPrefixes is expected to return. $WINEPREFIX comes
    // first, and Proton app 570 appears under the .steam/steam path even though the library folder
    // is also reachable directly.
    const std::vector<Expected> expected = {
        {winePrefix, PrefixKind::Wine, "", std::nullopt, "win64"},
        {fake.home / ".wine", PrefixKind::Wine, "", std::nullopt, "win32"},
        {fake.home / ".local/share/bottles/bottles/Office", PrefixKind::Bottles, "Office", std::nullopt, "win64"},
        {fake.home / ".var/app/com.usebottles.bottles/data/bottles/bottles/Games", PrefixKind::Bottles, "Games",
         std::nullopt, "win64"},
        {fake.home / "Games/witcher", PrefixKind::Lutris, "witcher", std::nullopt, "win64"},
        {fake.home / ".steam/steam/steamapps/compatdata/570/pfx", PrefixKind::Proton, "Dota 2", "570", "win64"},
        {fake.elsewhere / "SteamLibrary/steamapps/compatdata/1245620/pfx", PrefixKind::Proton, "1245620", "1245620",
         "win64"},
        {fake.home / ".PlayOnLinux/wineprefix/Notepad", PrefixKind::PlayOnLinux, "Notepad", std::nullopt, std::nullopt},
    };
    // Fatal, so the indexed comparisons below never read past either list.
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].path.string());
        EXPECT_EQ(found[i].path, expected[i].path);
        EXPECT_EQ(found[i].kind, expected[i].kind);
        EXPECT_EQ(found[i].name, expected[i].name);
        EXPECT_EQ(found[i].appId, expected[i].appId);
        EXPECT_EQ(found[i].arch, expected[i].arch);
        EXPECT_FALSE(found[i].wineserverRunning);
    }
    // The hives' sizes together: system.reg and user.reg (userdef.reg is missing).
    EXPECT_EQ(found[4].hiveBytes, systemHive("win64").size() + 1000);
}

TEST(PrefixDiscovery, APrefixFoundTwiceIsListedOnceUnderItsFirstPlace)
{
    const FakeHome fake;
    // $WINEPREFIX names ~/.wine through a path of its own.
    const auto found =
        findPrefixes(fake.environment((fake.home / "Games/../.wine").string()), [](const fs::path&) { return false; });
    // fs::equivalent compares the folders on disk, so either spelling of ~/.wine counts.
    const auto wine = std::ranges::count_if(
        found, [&](const FoundPrefix& prefix) { return fs::equivalent(prefix.path, fake.home / ".wine"); });
    EXPECT_EQ(wine, 1);
    EXPECT_EQ(found.front().path, fake.home / "Games/../.wine");
}

TEST(PrefixDiscovery, ListsTheSampleMachineOnceItExistsAndAsOne)
{
    TempFolder home;
    platform::HostEnvironment environment;
    environment.home = home.path().string();
    // An empty home holds no prefix of any kind.
    EXPECT_TRUE(findPrefixes(environment, [](const fs::path&) { return false; }).empty());

    const fs::path sample = samplePrefixFolder(environment);
    EXPECT_EQ(sample, home / ".local/share/kestrova/sample-machine");
    fs::create_directories(sample);
    // A system.reg is enough for the sample folder to be listed, and it is listed as kind Sample.
    kestrova::testing::writeFile(sample / "system.reg", systemHive("win64"));
    const auto found = findPrefixes(environment, [](const fs::path&) { return false; });
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, PrefixKind::Sample);
}

TEST(MachinesCommand, PrintsOneTabSeparatedLinePerPrefixWithTheWineserverState)
{
    const FakeHome fake;
    const fs::path running = fake.home / ".local/share/bottles/bottles/Office";
    // The probe reports only the Office bottle as running, so exactly one line should say
    // "running".
    const auto found = findPrefixes(fake.environment(), [&](const fs::path& prefix) { return prefix == running; });
    std::ostringstream out, err;
    ASSERT_EQ(runMachinesCommand({}, found, out, err), 0);

    // Lines are keyed by their first field, the path, so the test does not depend on the order of
    // the lines.
    std::map<std::string, std::vector<std::string>> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');)
            fields.push_back(field);
        if (line.ends_with('\t'))
            fields.emplace_back(); // the empty name of a Wine prefix
        // The six columns are path, kind (with an app number for Proton), arch, hive bytes,
        // wineserver state and name.
        ASSERT_EQ(fields.size(), 6u) << line;
        lines[fields[0]] = fields;
    }
    ASSERT_EQ(lines.size(), found.size());
    const auto& office = lines.at(running.string());
    EXPECT_EQ(office[1], "Bottles");
    EXPECT_EQ(office[2], "win64");
    // This bottle was made with the default one-byte user.reg, so its size is the hive text's
    // length plus 1.
    EXPECT_EQ(office[3], std::to_string(systemHive("win64").size() + 1));
    EXPECT_EQ(office[4], "running");
    EXPECT_EQ(office[5], "Office");
    const auto& dota = lines.at((fake.home / ".steam/steam/steamapps/compatdata/570/pfx").string());
    EXPECT_EQ(dota[1], "Proton 570");
    EXPECT_EQ(dota[4], "idle");
    // A prefix with no known architecture shows "?" in the arch column.
    EXPECT_EQ(lines.at((fake.home / ".PlayOnLinux/wineprefix/Notepad").string())[2], "?");

    // An unknown option is a usage error, status 2.
    EXPECT_EQ(runMachinesCommand({"--frobnicate"}, found, out, err), 2);

    // The JSON document says field by field what the lines say.
    std::ostringstream json;
    ASSERT_EQ(runMachinesCommand({"--json"}, found, json, err), 0);
    const QJsonArray machines = QJsonDocument::fromJson(QByteArray::fromStdString(json.str()))["machines"].toArray();
    ASSERT_EQ(static_cast<std::size_t>(machines.size()), lines.size());
    for (const QJsonValue& value : machines) {
        const QJsonObject machine = value.toObject();
        const auto& line = lines.at(machine["path"].toString().toStdString());
        SCOPED_TRACE(line[0]);
        // "Proton 570": the kind's word and the app's number.
        const std::size_t space = line[1].find(' ');
        std::string kindWord = line[1].substr(0, space);
        // The JSON kind is the lower-case form of the text's kind word.
        for (char& c : kindWord)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(machine["kind"].toString().toStdString(), kindWord);
        // A null appId in the JSON matches the missing number in the text.
        EXPECT_EQ(machine["appId"].isNull() ? std::string() : machine["appId"].toString().toStdString(),
                  space == std::string::npos ? std::string() : line[1].substr(space + 1));
        EXPECT_EQ(machine["arch"].isNull() ? "?" : machine["arch"].toString().toStdString(), line[2]);
        EXPECT_EQ(std::to_string(machine["hiveBytes"].toInteger()), line[3]);
        EXPECT_EQ(machine["wineserverRunning"].toBool() ? "running" : "idle", line[4]);
        EXPECT_EQ(machine["name"].toString().toStdString(), line[5]);
    }
}

TEST(MachineWord, ANameOrAppNumberStandsForTheOnePrefixThatBearsIt)
{
    const FakeHome fake;
    const auto environment = fake.environment();
    struct Case {
        std::string word;
        std::string resolved;
    };
    // A bottle's folder name, an app's number, its manifest name and a game folder's name each
    // pick out one path. Words that name no prefix come back unchanged.
    const std::vector<Case> cases = {
        {"Office", (fake.home / ".local/share/bottles/bottles/Office").string()},
        {"570", (fake.home / ".steam/steam/steamapps/compatdata/570/pfx").string()},
        {"Dota 2", (fake.home / ".steam/steam/steamapps/compatdata/570/pfx").string()},
        {"witcher", (fake.home / "Games/witcher").string()},
        // Not a name: left as it is, for the machine's opening to judge.
        {"nothing-of-that-name", "nothing-of-that-name"},
        {"./Office", "./Office"},
        {fake.home.path().string() + "/.wine", fake.home.path().string() + "/.wine"},
    };
    for (const Case& c : cases) {
        const auto resolved = resolveMachineWord(c.word, environment);
        ASSERT_TRUE(resolved.ok()) << c.word << ": " << resolved.error().describe();
        EXPECT_EQ(resolved.value(), c.resolved) << c.word;
    }
    // With no machine word given, none is resolved and the result stays empty.
    EXPECT_EQ(resolveMachineWord(std::nullopt, environment).value(), std::nullopt);
}

TEST(MachineWord, ANameThatTwoPrefixesBearIsRefusedWithBoth)
{
    const FakeHome fake;
    // A second prefix, also called Office, in the games folder makes the name shared by two
    // prefixes.
    fake.prefix(fake.home / "Games/Office");
    const auto resolved = resolveMachineWord("Office", fake.environment());
    ASSERT_FALSE(resolved.ok());
    // The refusal lists the path of every prefix that bears the name.
    EXPECT_NE(resolved.error().message.find((fake.home / "Games/Office").string()), std::string::npos);
    EXPECT_NE(resolved.error().message.find((fake.home / ".local/share/bottles/bottles/Office").string()),
              std::string::npos);
}

TEST(SteamFiles, ReadsKeyValuePairsAtAnyDepth)
{
    struct Case {
        std::string text;
        std::vector<std::string> paths;
    };
    // Keys match whatever their case, as "PATH" in the first case shows. Values are returned in
    // the order in which they appear.
    const std::vector<Case> cases = {
        {R"("libraryfolders" { "0" { "path" "/a" "label" "" } "1" { "PATH" "/b" } })", {"/a", "/b"}},
        // Escaped backslashes and quotes are undone.
        {R"("x" { "path" "D:\\Steam \"lib\"" })", {R"(D:\Steam "lib")"}},
        // Comments are skipped.
        {"// written by Steam\n\"x\"\n{\n\"path\" \"/c\" // the first library\n}\n", {"/c"}},
        // Broken text ends the reading; the pairs before it are kept.
        {R"("x" { "path" "/d" } garbage "path" "/e")", {"/d"}},
        {R"("x" { "path" "/unterminated)", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(steamValuesOf(c.text, "path"), c.paths) << c.text;
}

TEST(PrefixDiscovery, ARunningWineserverIsSeenOnItsPrefix)
{
    const FakeHome fake;
    const fs::path bottle = fake.home / ".local/share/bottles/bottles/Office";
    // Runs discovery again on every call with the real probe, so each check sees the lock as it is
    // at that moment.
    const auto runningOn = [&] {
        std::vector<fs::path> running;
        for (const FoundPrefix& prefix : findPrefixes(fake.environment(), realWineserverProbe()))
            if (prefix.wineserverRunning)
                running.push_back(prefix.path);
        return running;
    };
    EXPECT_EQ(runningOn(), std::vector<fs::path>{});
    {
        // Its lock where a wineserver of the bottle keeps it.
        const kestrova::testing::FakeWineserver server(platform::wineserverLockFiles(bottle).front());
        EXPECT_EQ(runningOn(), std::vector<fs::path>{bottle});
    }
    EXPECT_EQ(runningOn(), std::vector<fs::path>{});
}

namespace {

// The process's HOME set to a fake home, and $WINEPREFIX and $XDG_DATA_HOME unset, while it lives.
class HomeForTheProcess {
public:
    // Each variable's old value, or the fact that it was unset, is saved before it is unset. Only
    // HOME is then set, so discovery cannot pick up the real $WINEPREFIX or $XDG_DATA_HOME.
    explicit HomeForTheProcess(const fs::path& home)
    {
        for (const char* name : {"HOME", "WINEPREFIX", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("HOME", home.c_str(), 1);
    }
    // Puts back the saved values and unsets the variables that were unset before, whatever the
    // test did to them meanwhile.
    ~HomeForTheProcess()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    // Copying is deleted so that the old environment is put back exactly once.
    HomeForTheProcess(const HomeForTheProcess&) = delete;
    HomeForTheProcess& operator=(const HomeForTheProcess&) = delete;

private:
    // The names point at string literals, which live for the whole program.
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

} // namespace

TEST(MachineWord, CommandsWorkOnTheBottleTheirMachineNameNames)
{
    TempFolder home;
    const fs::path bottle = home / ".local/share/bottles/bottles/Office";
    fs::create_directories(bottle.parent_path());
    // The sample machine is built by its explicit path, before HOME is changed.
    ASSERT_EQ(cli::testing::runWords({"sample-machine", bottle.string()}).status, 0);
    const HomeForTheProcess fakeHome(home.path());

    // "Office" is resolved through the fake HOME to the bottle built above.
    const auto listed = cli::testing::runWords({"--machine", "Office", "startup", "list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("SampleTray"), std::string::npos) << listed.out;

    const auto machines = cli::testing::runWords({"machines"});
    // The hive bytes are the sizes of system.reg, user.reg and userdef.reg added together; the
    // bottle's name is the last column.
    EXPECT_EQ(machines.out, bottle.string() + "\tBottles\twin64\t" +
                                std::to_string(fs::file_size(bottle / "system.reg") + fs::file_size(bottle / "user.reg") +
                                               fs::file_size(bottle / "userdef.reg")) +
                                "\tidle\tOffice\n");

    // A second prefix of the same name makes the name ambiguous: nothing is opened.
    fs::create_directories(home / "Games/Office");
    // Copying system.reg alone is enough for the games folder to be found as a second prefix named
    // Office.
    fs::copy_file(bottle / "system.reg", home / "Games/Office/system.reg");
    const auto ambiguous = cli::testing::runWords({"--machine", "Office", "startup", "list"});
    // Status 1 and empty standard output: nothing is listed from either prefix.
    EXPECT_EQ(ambiguous.status, 1);
    EXPECT_EQ(ambiguous.out, "");
    EXPECT_NE(ambiguous.err.find("names more than one prefix"), std::string::npos) << ambiguous.err;
}

TEST(MachineWord, ACommandsHelpNeedsNoMachineAndMakesNone)
{
    TempFolder home;
    const HomeForTheProcess fakeHome(home.path());
    // Each command's help must print usage on standard output, print nothing on the error stream
    // and succeed, with an empty fake home.
    for (const char* command : {"startup", "snapshot", "undo", "clean"}) {
        const auto help = cli::testing::runWords({command, "--help"});
        EXPECT_EQ(help.status, 0) << command << ": " << help.err;
        EXPECT_TRUE(help.out.starts_with("Usage: kestrova")) << command << ": " << help.out;
        EXPECT_EQ(help.err, "") << command;
    }
    // Getting help must not create a machine or any other file in the home folder.
    EXPECT_TRUE(fs::is_empty(home.path())) << "asking for help created files in the home folder";
}
