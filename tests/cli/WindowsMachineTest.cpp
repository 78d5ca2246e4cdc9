// Which prefix the windows open on when several are found: the chooser's rows and its starting
// row, the remembered choice in the XDG config folder, a cancelled choice, and the caption.
#include "cli/WindowsMachine.h"
#include "cli/LastMachine.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace kestrova;
using namespace kestrova::cli;
namespace fs = std::filesystem;
using kestrova::testing::TempFolder;

namespace {

// Four found prefixes, one of each kind, under a temp folder. The row test shows the fields:
// folder, kind, name, an optional id shown after the kind, architecture, registry size in bytes,
// and whether Wine is running on it.
struct Prefixes {
    TempFolder folder;
    std::vector<FoundPrefix> found;

    Prefixes()
    {
        found.push_back({folder / "wine", PrefixKind::Wine, "", std::nullopt, "win64", 2048, false});
        found.push_back({folder / "bottle", PrefixKind::Bottles, "Office", std::nullopt, "win32", 3 << 20, true});
        found.push_back({folder / "pfx", PrefixKind::Proton, "Dota 2", "570", "win64", 1, false});
        found.push_back({folder / "sample", PrefixKind::Sample, "", std::nullopt, "win64", 1, false});
    }
};

// A stand-in for the chooser window: records what it was shown and answers as told.
struct ScriptedChooser {
    // answer is what every call returns. std::nullopt plays a cancel, and changing answer between
    // calls changes later replies.
    explicit ScriptedChooser(std::optional<std::size_t> firstAnswer) : answer(firstAnswer) {}

    std::optional<std::size_t> answer;
    std::vector<shell::ChooserRow> shownRows;
    std::optional<std::size_t> shownPreselection;
    int asked = 0;

    auto asker()
    {
        // The lambda captures this, so the chooser must outlive it. Each call counts itself and
        // keeps the rows and starting row it was given.
        return [this](const std::vector<shell::ChooserRow>& rows, std::size_t preselected) {
            ++asked;
            shownRows = rows;
            shownPreselection = preselected;
            return answer;
        };
    }
};

} // namespace

TEST(WindowsMachine, TheRowsNameKindNamePathAndTheSampleMachineAsOne)
{
    const Prefixes prefixes;
    // 2048 bytes shows as "2 KiB" and 3 << 20 as "3 MiB". The running flag adds "Wine is running
    // on it" to the tooltip.
    const auto rows = chooserRows(prefixes.found);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].text, "Wine - " + (prefixes.folder / "wine").string());
    EXPECT_EQ(rows[1].text, "Bottles: Office - " + (prefixes.folder / "bottle").string());
    EXPECT_EQ(rows[2].text, "Proton 570: Dota 2 - " + (prefixes.folder / "pfx").string());
    EXPECT_EQ(rows[3].text, "Sample machine - " + (prefixes.folder / "sample").string());
    EXPECT_EQ(rows[0].tooltip, "win64, registry 2 KiB");
    EXPECT_EQ(rows[1].tooltip, "win32, registry 3 MiB, Wine is running on it");
}

TEST(WindowsMachine, TheChooserStartsOnTheRememberedChoiceAndRemembersTheNewOne)
{
    const Prefixes prefixes;
    TempFolder config;
    const fs::path lastMachine = config / "kestrova/last-machine";
    std::ostringstream notices;

    // Nothing remembered: the row of the prefix the program would take by itself.
    ScriptedChooser chooser(2);
    // With no file yet, the start row is the fallback's: bottle is row 1. Answering 2 picks pfx,
    // which is returned and written to last-machine, with its missing kestrova folder created on
    // the way.
    auto outcome =
        choosePrefixForWindows(prefixes.found, prefixes.folder / "bottle", lastMachine, chooser.asker(), notices);
    EXPECT_EQ(chooser.shownPreselection, 1u);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.folder, (prefixes.folder / "pfx").string());
    EXPECT_EQ(readLastMachine(lastMachine), prefixes.folder / "pfx");

    // The next start begins on it.
    chooser.answer = 0;
    // The remembered pfx now outranks the bottle fallback, so the start row is 2. Answering 0
    // replaces the stored choice with wine.
    outcome = choosePrefixForWindows(prefixes.found, prefixes.folder / "bottle", lastMachine, chooser.asker(), notices);
    EXPECT_EQ(chooser.shownPreselection, 2u);
    EXPECT_EQ(readLastMachine(lastMachine), prefixes.folder / "wine");

    // A remembered prefix that is gone counts for nothing; an unknown fallback gives the first row.
    kestrova::testing::writeFile(lastMachine, "/no/such/prefix\n");
    // Neither the remembered path nor the fallback is among the found prefixes, so row 0 is the
    // start, and nothing is written to notices.
    choosePrefixForWindows(prefixes.found, "/elsewhere", lastMachine, chooser.asker(), notices);
    EXPECT_EQ(chooser.shownPreselection, 0u);
    EXPECT_EQ(notices.str(), "");
}

TEST(WindowsMachine, ACancelledChooserOpensNothingAndOnePrefixNeedsNoChooser)
{
    const Prefixes prefixes;
    TempFolder config;
    const fs::path lastMachine = config / "last-machine";
    std::ostringstream notices;
    ScriptedChooser chooser(std::nullopt);
    // A cancelled choice returns cancelled and leaves the last-machine file unwritten.
    const auto cancelled =
        choosePrefixForWindows(prefixes.found, prefixes.folder / "wine", lastMachine, chooser.asker(), notices);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(fs::exists(lastMachine));

    const std::vector<FoundPrefix> one(prefixes.found.begin(), prefixes.found.begin() + 1);
    // asked stays at 1 from the cancelled call: with a single prefix the chooser is not shown, and
    // no folder is returned.
    const auto single = choosePrefixForWindows(one, prefixes.folder / "wine", lastMachine, chooser.asker(), notices);
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_FALSE(single.cancelled);
    EXPECT_EQ(single.folder, std::nullopt); // the program chooses as it always did
}

TEST(WindowsMachine, AChoiceThatCannotBeKeptIsSaidAndStillUsed)
{
    const Prefixes prefixes;
    TempFolder config;
    // The file stands where a folder must be created, so storing fails. The chosen bottle is still
    // returned and the failure goes to notices.
    config.file("blocked"); // a file where the folder would have to be
    std::ostringstream notices;
    ScriptedChooser chooser(1);
    const auto outcome = choosePrefixForWindows(prefixes.found, prefixes.folder / "wine",
                                                config / "blocked/kestrova/last-machine", chooser.asker(), notices);
    EXPECT_EQ(outcome.folder, (prefixes.folder / "bottle").string());
    EXPECT_NE(notices.str().find("the choice is not remembered"), std::string::npos) << notices.str();
}

TEST(WindowsMachine, TheChoiceIsKeptInTheXdgConfigFolder)
{
    struct Case {
        std::optional<std::string> xdgConfigHome;
        std::optional<std::string> home;
        std::optional<fs::path> file;
    };
    // An absolute XDG_CONFIG_HOME is used as given; otherwise HOME/.config is used. With neither
    // set there is no file, and nothing is remembered.
    const std::vector<Case> cases = {
        {"/cfg", "/home/u", fs::path("/cfg/kestrova/last-machine")},
        {std::nullopt, "/home/u", fs::path("/home/u/.config/kestrova/last-machine")},
        // A relative value is ignored, as the XDG rules say.
        {"relative", "/home/u", fs::path("/home/u/.config/kestrova/last-machine")},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lastMachineFile(c.xdgConfigHome, c.home), c.file) << c.xdgConfigHome.value_or("(unset)");
}

TEST(WindowsMachine, TheCaptionNamesThePrefixInUse)
{
    // The suffix is "- " and the folder, with "(sample machine) " in front when the flag is set.
    EXPECT_EQ(captionSuffixFor("/home/u/.wine", false), "- /home/u/.wine");
    EXPECT_EQ(captionSuffixFor("/home/u/.local/share/kestrova/sample-machine", true),
              "(sample machine) - /home/u/.local/share/kestrova/sample-machine");
}
