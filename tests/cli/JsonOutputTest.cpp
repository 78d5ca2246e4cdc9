// The commands' --json documents parsed back and checked field by field against the same
// command's text output on the sample machine; --exit-code; the saved-file lists and undo NAME;
// and the terminal's wording, which names commands instead of buttons.
#include "RunWords.h"
#include "cli/RecordingCleanerView.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

using namespace kestrova;
namespace fs = std::filesystem;
using cli::testing::Outcome;
using cli::testing::runWords;

namespace {

QJsonObject document(const Outcome& outcome)
{
    QJsonParseError error{};
    const QJsonDocument parsed = QJsonDocument::fromJson(QByteArray::fromStdString(outcome.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << outcome.out;
    EXPECT_TRUE(parsed.isObject()) << outcome.out;
    return parsed.object();
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        found.push_back(line);
    return found;
}

std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> found;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        found.push_back(field);
    if (line.ends_with('\t'))
        found.emplace_back();
    return found;
}

std::string text(const QJsonValue& value)
{
    return value.toString().toStdString();
}

class JsonOutputTest : public ::testing::Test {
  protected:
    JsonOutputTest() { EXPECT_EQ(runWords({"sample-machine", machine().string()}).status, 0); }

    fs::path machine() const { return m_folder / "machine"; }
    Outcome run(std::vector<std::string> words) const
    {
        words.insert(words.begin(), {"--machine", machine().string()});
        return runWords(words);
    }
    // A real cleaning run, without the slow registration of every DLL.
    Outcome clean(std::vector<std::string> options = {}) const
    {
        std::vector<std::string> words = {"clean", "--no-dll", "--no-ocx"};
        words.insert(words.end(), options.begin(), options.end());
        return run(words);
    }
    fs::path programFolder() const { return machine() / "drive_c/Program Files/NT Kestrova"; }

  private:
    kestrova::testing::TempFolder m_folder;
};

// The text line "would remove KEY[ value NAME]" of an entry of the document.
std::string lineOf(const QJsonObject& entry, std::string_view verb)
{
    std::string line = std::string(verb) + " " + text(entry["key"]);
    if (!entry["value"].isNull())
        line += " value " + text(entry["value"]);
    return line;
}

} // namespace

TEST_F(JsonOutputTest, CleanListsTheSameEntriesAsItsTextLines)
{
    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "preview" : "real run");
        // Two copies of the same machine: one cleaned with text, one with JSON.
        const Outcome textRun = clean(dryRun ? std::vector<std::string>{"--dry-run"} : std::vector<std::string>{});
        if (!dryRun) {
            fs::remove_all(machine());
            ASSERT_EQ(runWords({"sample-machine", machine().string()}).status, 0);
        }
        const Outcome jsonRun =
            clean(dryRun ? std::vector<std::string>{"--dry-run", "--json"} : std::vector<std::string>{"--json"});
        ASSERT_EQ(textRun.status, 0) << textRun.err;
        ASSERT_EQ(jsonRun.status, 0) << jsonRun.err;

        const std::string verb = dryRun ? "would remove" : "removed";
        std::vector<std::string> textLines;
        for (const std::string& line : lines(textRun.out))
            if (line.starts_with(verb + " "))
                textLines.push_back(line);
        const QJsonObject root = document(jsonRun);
        EXPECT_EQ(root["dryRun"].toBool(), dryRun);
        const QJsonArray entries = root["entries"].toArray();
        ASSERT_EQ(static_cast<std::size_t>(entries.size()), textLines.size());
        ASSERT_FALSE(textLines.empty());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QJsonObject entry = entries[i].toObject();
            EXPECT_EQ(lineOf(entry, verb), textLines[static_cast<std::size_t>(i)]);
            EXPECT_EQ(text(entry["action"]), dryRun ? "would-remove" : "removed");
            EXPECT_EQ(text(entry["view"]), "64-bit");
        }
        EXPECT_EQ(root["summary"].toObject()["removed"].toInt(), entries.size());
        // The summary message went to the error stream, out of the document's way.
        EXPECT_NE(jsonRun.err.find(dryRun ? "would be removed from the Registry" : "The Registry has been cleaned"),
                  std::string::npos)
            << jsonRun.err;
    }
}

TEST_F(JsonOutputTest, ExitCodeTellsFoundFromNothingFound)
{
    struct Case {
        std::vector<std::string> options;
        int status;
    };
    // In order: the machine has dead entries until the real run removes them.
    const std::vector<Case> cases = {
        {{"--dry-run"}, 0},   {{"--dry-run", "--exit-code"}, 3}, {{"--dry-run", "--exit-code", "--json"}, 3},
        {{"--exit-code"}, 3}, {{"--dry-run", "--exit-code"}, 0}, {{"--exit-code"}, 0},
    };
    for (const Case& c : cases) {
        const Outcome outcome = clean(c.options);
        EXPECT_EQ(outcome.status, c.status) << ::testing::PrintToString(c.options) << outcome.err;
    }
}

TEST_F(JsonOutputTest, StartupListIsTheSameInBothForms)
{
    const Outcome textRun = run({"startup", "list"});
    const Outcome jsonRun = run({"startup", "list", "--json"});
    ASSERT_EQ(textRun.status, 0) << textRun.err;
    ASSERT_EQ(jsonRun.status, 0) << jsonRun.err;
    const QJsonArray entries = document(jsonRun)["entries"].toArray();
    const auto textLines = lines(textRun.out);
    ASSERT_EQ(static_cast<std::size_t>(entries.size()), textLines.size());
    ASSERT_FALSE(textLines.empty());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries[i].toObject();
        const auto line = fields(textLines[static_cast<std::size_t>(i)]);
        ASSERT_EQ(line.size(), 4u);
        EXPECT_EQ(text(entry["key"]), line[0]);
        EXPECT_EQ(text(entry["name"]), line[1]);
        EXPECT_EQ(text(entry["type"]), line[2]);
        EXPECT_EQ(text(entry["data"]), line[3]);
    }
}

TEST_F(JsonOutputTest, AnotherCommandsDataThatReadsLikeTheOptionStaysData)
{
    const Outcome set = run({"startup", "set", "HKCU\\Run", "Updater", "--json"});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_TRUE(set.out.starts_with("wrote ")) << set.out;
    bool found = false;
    for (const QJsonValue& entry : document(run({"startup", "list", "--json"}))["entries"].toArray())
        found = found || (entry["name"].toString() == "Updater" && entry["data"].toString() == "--json");
    EXPECT_TRUE(found);
}

TEST_F(JsonOutputTest, SavedUndoFilesAreListedAndTakenByName)
{
    EXPECT_EQ(document(run({"undo", "--list", "--json"}))["files"].toArray().size(), 0);
    ASSERT_EQ(clean().status, 0);
    // The second run files the first run's undo file in the Keys folder.
    ASSERT_EQ(clean().status, 0);

    const Outcome textRun = run({"undo", "--list"});
    const Outcome jsonRun = run({"undo", "--list", "--json"});
    ASSERT_EQ(textRun.status, 0) << textRun.err;
    const QJsonArray files = document(jsonRun)["files"].toArray();
    const auto textLines = lines(textRun.out);
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(textLines.size(), 1u);
    const QJsonObject file = files[0].toObject();
    const auto line = fields(textLines[0]);
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(text(file["name"]), line[0]);
    EXPECT_EQ(std::to_string(file["bytes"].toInteger()), line[1]);
    EXPECT_EQ(text(file["modified"]), line[2]);
    const fs::path path = text(file["path"]);
    EXPECT_EQ(path, programFolder() / "Keys" / line[0]);
    EXPECT_EQ(fs::file_size(path), std::stoull(line[1]));

    // The name alone brings the removed entries back: a preview then finds them dead again.
    const Outcome undone = run({"undo", line[0]});
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_NE(undone.out.find("Restored from " + path.string()), std::string::npos) << undone.out;
    EXPECT_EQ(clean({"--dry-run", "--exit-code"}).status, 3);
    // Only a plain name is looked up in the Keys folder.
    EXPECT_EQ(run({"undo", "../Keys/" + line[0]}).status, 1);
}

TEST_F(JsonOutputTest, SnapshotListShowsTheSavedReports)
{
    EXPECT_EQ(run({"snapshot", "list"}).out, "");
    fs::create_directories(programFolder() / "Reports");
    kestrova::testing::writeFile(programFolder() / "Reports" / "after setup", "report text");
    const Outcome textRun = run({"snapshot", "list"});
    const QJsonArray files = document(run({"snapshot", "list", "--json"}))["files"].toArray();
    ASSERT_EQ(files.size(), 1);
    const auto line = fields(lines(textRun.out).at(0));
    EXPECT_EQ(line.at(0), "after setup");
    EXPECT_EQ(text(files[0].toObject()["name"]), "after setup");
    EXPECT_EQ(line.at(1), "11");
    EXPECT_EQ(files[0].toObject()["bytes"].toInteger(), 11);
}

TEST_F(JsonOutputTest, JsonWithACommandThatHasNoneIsAUsageError)
{
    const std::vector<std::vector<std::string>> cases = {
        {"undo", "--json"},
        {"snapshot", "start", "--json"},
        {"startup", "delete", "HKLM\\Run", "x", "--json"},
        {"snapshot", "list", "extra"},
        {"machines", "extra"},
    };
    for (const auto& words : cases) {
        const Outcome outcome = run(words);
        EXPECT_EQ(outcome.status, 2) << ::testing::PrintToString(words);
        EXPECT_EQ(outcome.out, "") << ::testing::PrintToString(words);
    }
}

TEST_F(JsonOutputTest, TerminalMessagesNameTheCommandsInsteadOfButtons)
{
    const Outcome cleaned = clean();
    ASSERT_EQ(cleaned.status, 0) << cleaned.err;
    EXPECT_EQ(cleaned.out.find("click"), std::string::npos) << cleaned.out;
    EXPECT_NE(cleaned.out.find("To undo the changes, run kestrova undo, which imports the file "), std::string::npos)
        << cleaned.out;
    EXPECT_NE(cleaned.out.find("You should run kestrova clean again"), std::string::npos) << cleaned.out;

    const Outcome started = run({"snapshot", "start"});
    ASSERT_EQ(started.status, 0) << started.err;
    EXPECT_EQ(started.out.find("click"), std::string::npos) << started.out;
    EXPECT_NE(started.out.find("by running kestrova snapshot finish."), std::string::npos) << started.out;
}

TEST(CleanJson, TheViewIsThirtyTwoBitForKeysUnderWow6432Node)
{
    struct Case {
        const char* key;
        const char* view;
    };
    const Case cases[] = {
        {R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node\Classes\CLSID\{1})", "32-bit"},
        {R"(HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432NODE\Microsoft)", "32-bit"},
        {R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node)", "32-bit"},
        {R"(HKEY_LOCAL_MACHINE\Software\Classes\CLSID\{1})", "64-bit"},
        // Only the whole path element counts.
        {R"(HKEY_LOCAL_MACHINE\Software\NotWow6432Node\x)", "64-bit"},
        {R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node2)", "64-bit"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::registryViewOf(c.key), c.view) << c.key;
}
