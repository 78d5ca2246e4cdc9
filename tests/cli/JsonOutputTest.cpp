// The commands' --json documents parsed back and checked field by field against the same
// command's text output on the sample machine; --exit-code; the saved-file lists and undo NAME;
// and the terminal's wording, which names commands instead of buttons.
#include "RunWords.h"
#include "cleaner/RemovalReason.h"
#include "cli/RecordingCleanerView.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

using namespace kestrova;
namespace fs = std::filesystem;
using cli::testing::Outcome;
using cli::testing::runWords;

namespace {

// Parses the command's standard output as one JSON document. A parse error or a non-object root
// records a non-fatal failure that shows the raw output, and the test goes on with the object Qt
// hands back, which is empty when the root is not an object.
QJsonObject document(const Outcome& outcome)
{
    QJsonParseError error{};
    const QJsonDocument parsed = QJsonDocument::fromJson(QByteArray::fromStdString(outcome.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << outcome.out;
    EXPECT_TRUE(parsed.isObject()) << outcome.out;
    return parsed.object();
}

// Splits at '\n' with getline, so a trailing newline adds no empty last line and empty text gives
// no lines at all. For example, "a\nb\n" gives {"a", "b"}.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        found.push_back(line);
    return found;
}

// Splits one text line at tabs, so that each column of a tab-separated listing can be compared
// with one JSON field.
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> found;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        found.push_back(field);
    // getline stops without yielding the empty field after a final tab. So "a\tb\t" would give
    // only two fields; this puts the third, empty one back. An empty line still gives no fields.
    if (line.ends_with('\t'))
        found.emplace_back();
    return found;
}

// A value that is not a string (null, a number, a missing key) comes back as "", because
// QJsonValue::toString returns an empty string for those.
std::string text(const QJsonValue& value)
{
    return value.toString().toStdString();
}

// gtest builds a new fixture for each test, so every test starts from its own freshly made sample
// machine, and a real clean in one test cannot change what another test sees.
class JsonOutputTest : public ::testing::Test {
  protected:
    // A constructor cannot use fatal assertions, so a failed sample-machine build is only
    // recorded, and the test body then fails on its own checks.
    JsonOutputTest() { EXPECT_EQ(runWords({"sample-machine", machine().string()}).status, 0); }

    fs::path machine() const { return m_folder / "machine"; }
    // Every command runs against this test's machine because "--machine PATH" goes in front of the
    // words; `words` is taken by value, so the caller's list is left as it was.
    Outcome run(std::vector<std::string> words) const
    {
        words.insert(words.begin(), {"--machine", machine().string()});
        return runWords(words);
    }
    // A real cleaning run, without the slow registration of every DLL.
    Outcome clean(std::vector<std::string> options = {}) const
    {
        // The caller's options come after the fixed ones, so "--dry-run" or "--json" reach the
        // clean command itself.
        std::vector<std::string> words = {"clean", "--no-dll", "--no-ocx"};
        words.insert(words.end(), options.begin(), options.end());
        return run(words);
    }
    // The program's folder inside the machine, under which the undo tests look for Keys and the
    // snapshot tests for Reports.
    fs::path programFolder() const { return machine() / "drive_c/Program Files/NT Kestrova"; }

  private:
    kestrova::testing::TempFolder m_folder;
};

// The text line "would remove KEY[ value NAME]" of an entry of the document.
std::string lineOf(const QJsonObject& entry, std::string_view verb)
{
    std::string line = std::string(verb) + " ";
    // The kind word (for example "extension") is written only when the entry's kind is not JSON
    // null. A kind of "extension" with key HKEY_CLASSES_ROOT\.gone gives "would remove extension
    // HKEY_CLASSES_ROOT\.gone".
    if (!entry["kind"].isNull())
        line += text(entry["kind"]) + " ";
    line += text(entry["key"]);
    // A value name turns the line into "KEY value NAME". For example, KnownDLLs with value
    // gonebare ends in "...KnownDLLs value gonebare".
    if (!entry["value"].isNull())
        line += " value " + text(entry["value"]);
    return line;
}

} // namespace

// Both the preview and the real run are checked. Each entry of the JSON must rebuild, through
// lineOf, exactly the text line at the same position, so both order and wording have to match.
TEST_F(JsonOutputTest, CleanListsTheSameEntriesAsItsTextLines)
{
    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "preview" : "real run");
        // Two copies of the same machine: one cleaned with text, one with JSON.
        const Outcome textRun = clean(dryRun ? std::vector<std::string>{"--dry-run"} : std::vector<std::string>{});
        // The real text run has already cleaned the machine, so it is rebuilt before the JSON run;
        // otherwise the JSON run would find nothing. A preview changes nothing, so it needs no
        // rebuild.
        if (!dryRun) {
            fs::remove_all(machine());
            ASSERT_EQ(runWords({"sample-machine", machine().string()}).status, 0);
        }
        const Outcome jsonRun =
            clean(dryRun ? std::vector<std::string>{"--dry-run", "--json"} : std::vector<std::string>{"--json"});
        ASSERT_EQ(textRun.status, 0) << textRun.err;
        ASSERT_EQ(jsonRun.status, 0) << jsonRun.err;

        const std::string verb = dryRun ? "would remove" : "removed";
        // Only the lines that start with the verb and a space are entries. Summary and advice
        // lines are skipped so that they do not upset the one-to-one pairing.
        std::vector<std::string> textLines;
        for (const std::string& line : lines(textRun.out))
            if (line.starts_with(verb + " "))
                textLines.push_back(line);
        const QJsonObject root = document(jsonRun);
        EXPECT_EQ(root["dryRun"].toBool(), dryRun);
        const QJsonArray entries = root["entries"].toArray();
        // This is fatal, so the index loop below never reads past the end of textLines.
        ASSERT_EQ(static_cast<std::size_t>(entries.size()), textLines.size());
        // Stops the test from passing without checking anything when both forms list no entries at
        // all.
        ASSERT_FALSE(textLines.empty());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QJsonObject entry = entries[i].toObject();
            EXPECT_EQ(lineOf(entry, verb), textLines[static_cast<std::size_t>(i)]);
            EXPECT_EQ(text(entry["action"]), dryRun ? "would-remove" : "removed");
            // The JSON names the action with a hyphen ("would-remove"), while the text uses the
            // spaced verb. The test expects every entry here to be in the 64-bit view.
            EXPECT_EQ(text(entry["view"]), "64-bit");
        }
        // The summary's "removed" count equals the number of entries even in a preview, where
        // nothing is actually removed.
        EXPECT_EQ(root["summary"].toObject()["removed"].toInt(), entries.size());
        // The summary message went to the error stream, out of the document's way.
        EXPECT_NE(jsonRun.err.find(dryRun ? "would be removed from the Registry" : "The Registry has been cleaned"),
                  std::string::npos)
            << jsonRun.err;
    }
}

// The sample machine with one entry more of each kind of dead entry it lacks: a file type whose
// program lies on a drive that is not there (Q:), an extension bound to nothing, a program and a
// class that are only out of reach or without structure (removed as --remove-uncertain
// answers), and a shared DLL counted for a path without a drive.
constexpr std::string_view MoreDeadEntries = R"hive(
[Software\\Classes\\.kvempty] 1797108728

[Software\\Classes\\.kvnet\\shell\\open\\command] 1797108728
@="Q:\\apps\\viewer.exe \"%1\""

[Software\\Classes\\CLSID\\{0D1C1A55-0000-4000-8000-0000000000F1}] 1797108728

[Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\netviewer.exe] 1797108728
@="Q:\\apps\\viewer.exe"

[Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs] 1797108728
"\\Common\\nodrive.dll"=dword:00000001

[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KvGoneTool] 1797108728
"DisplayName"="Kv Gone Tool"
"InstallLocation"="C:\\Program Files\\KvGoneTool"
"UninstallString"="\"C:\\Program Files\\KvGoneTool\\uninst.exe\" /S"
)hive";

TEST_F(JsonOutputTest, CleanSaysWhatEachEntryNamedAndWhyItIsDead)
{
    {
        // Append mode adds the extra keys after the sample's own system.reg content, and binary
        // mode writes the newlines as they are. The inner block closes and flushes the stream
        // before clean reads the hive.
        std::ofstream hive(machine() / "system.reg", std::ios::app | std::ios::binary);
        hive << MoreDeadEntries;
    }
    // --remove-uncertain is what lets the entries that are only out of reach or malformed in
    // structure appear, with "(confirmed)" in their reason.
    const std::vector<std::string> options = {"--dry-run", "--remove-uncertain"};
    const Outcome textRun = clean(options);
    std::vector<std::string> jsonOptions = options;
    jsonOptions.push_back("--json");
    const Outcome jsonRun = clean(jsonOptions);
    ASSERT_EQ(textRun.status, 0) << textRun.err;
    ASSERT_EQ(jsonRun.status, 0) << jsonRun.err;

    struct Expected {
        std::string line; // the text output's line
        // What the dead entry pointed at, as it is stored. It is "" when the entry points at
        // nothing, as for .kvempty.
        std::string named;
        std::string why;
    };
    const std::string classes = R"(would remove HKEY_CLASSES_ROOT\)";
    const std::string machineKeys = R"(would remove HKEY_LOCAL_MACHINE\)";
    const std::string goneApp = R"(C:\Program Files\Gone App\)";
    // Listed in the order in which the text output gives them. The sample machine's own dead
    // entries (under Gone App) and the appended ones are interleaved.
    const std::vector<Expected> expected = {
        {classes + ".kvempty", "", "no file type"},
        {classes + ".kvnet", R"(Q:\apps\viewer.exe "%1")", "not on a local drive"},
        {classes + R"(CLSID\{0D1C1A55-0000-4000-8000-000000000005})", goneApp + "goneext.dll", "missing file"},
        {classes + R"(CLSID\{0D1C1A55-0000-4000-8000-000000000006})", "\"" + goneApp + "gone.exe\" /automation",
         "missing file"},
        {classes + R"(CLSID\{0D1C1A55-0000-4000-8000-000000000007})", "gonebare.dll", "missing file"},
        {classes + R"(CLSID\{0D1C1A55-0000-4000-8000-0000000000F1})", "", "invalid key structure (confirmed)"},
        {machineKeys + R"(Software\Microsoft\windows\CurrentVersion\App Paths\gone.exe)", goneApp + "gone.exe",
         "missing file"},
        {machineKeys + R"(Software\Microsoft\windows\CurrentVersion\App Paths\netviewer.exe)", R"(Q:\apps\viewer.exe)",
         "not on a local drive (confirmed)"},
        {machineKeys + R"(System\CurrentControlSet\Control\Session Manager\KnownDLLs value gonebare)", "gonebare.dll",
         "missing file"},
        {machineKeys + R"(Software\Microsoft\Windows\CurrentVersion\SharedDLLs value \Common\nodrive.dll)",
         R"(\Common\nodrive.dll)", "path without a drive"},
        {machineKeys +
             R"(Software\Microsoft\Windows\CurrentVersion\SharedDLLs value C:\Program Files\Common Files\Gone\goneshared.dll)",
         R"(C:\Program Files\Common Files\Gone\goneshared.dll)", "missing file"},
        {machineKeys + R"(Software\Microsoft\Windows NT\CurrentVersion\Fonts value Gone Serif (TrueType))",
         "goneserif.ttf", "missing file"},
        {machineKeys + R"(Software\Microsoft\Windows\CurrentVersion\Extensions value gone)",
         goneApp + "gone.exe ^.gone", "missing file"},
        {classes + R"(Interface\{0D1C1A55-1000-4000-8000-000000000002})", "{0D1C1A55-0000-4000-8000-000000000009}",
         "no such class"},
        {classes + R"(Typelib\{0D1C1A55-2000-4000-8000-000000000002})", goneApp + "gone.tlb", "missing file"},
        {"would remove document type HKEY_CLASSES_ROOT\\GoneApp.File", "\"" + goneApp + "gone.exe\" \"%1\"",
         "missing file"},
        {"would remove extension HKEY_CLASSES_ROOT\\.gone", "GoneApp.File", "no such document type"},
        {"would remove uninstall entry HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KvGoneTool",
         R"("C:\Program Files\KvGoneTool\uninst.exe" /S)", "missing uninstaller and folder"},
    };
    std::vector<std::string> textLines;
    for (const std::string& line : lines(textRun.out))
        if (line.starts_with("would remove "))
            textLines.push_back(line);
    const QJsonArray entries = document(jsonRun)["entries"].toArray();
    // Both counts are fatal checks, so the indexed loop below stays inside all three sequences.
    ASSERT_EQ(static_cast<std::size_t>(entries.size()), textLines.size()) << jsonRun.out;
    ASSERT_EQ(textLines.size(), expected.size()) << textRun.out;
    // Collects each distinct reason met; a reason that several entries share counts only once.
    std::set<std::string> kinds;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QJsonObject entry = entries[static_cast<qsizetype>(i)].toObject();
        // The text lines are pinned to the expected list, and the JSON is then pinned to the text,
        // so all three have to agree.
        EXPECT_EQ(textLines[i], expected[i].line);
        EXPECT_EQ(lineOf(entry, "would remove"), textLines[i]);
        EXPECT_EQ(text(entry["named"]), expected[i].named) << textLines[i];
        EXPECT_EQ(text(entry["why"]), expected[i].why) << textLines[i];
        kinds.insert(text(entry["why"]));
    }
    // Every reason an unattended preview can give is met here; the two that only a person's yes
    // gives (a startup entry, an installer product) are met in their phases' tests.
    const std::set<std::string> everyKind = {
        std::string(cleaner::removalWhy::MissingFile),
        std::string(cleaner::removalWhy::NotOnLocalDrive),
        std::string(cleaner::removalWhy::NotOnLocalDriveConfirmed),
        std::string(cleaner::removalWhy::NoSuchClass),
        std::string(cleaner::removalWhy::InvalidStructureConfirmed),
        std::string(cleaner::removalWhy::NoFileType),
        std::string(cleaner::removalWhy::NoDrive),
        std::string(cleaner::removalWhy::NoSuchDocumentType),
        std::string(cleaner::removalWhy::MissingUninstallerAndFolder),
    };
    // Set equality fails both on a reason that is never met and on a reason that is not in the
    // list.
    EXPECT_EQ(kinds, everyKind);
    // The text output is what it was before the entries had reasons.
    EXPECT_EQ(textRun.out.find("missing file"), std::string::npos) << textRun.out;
}

TEST_F(JsonOutputTest, ExitCodeTellsFoundFromNothingFound)
{
    struct Case {
        std::vector<std::string> options;
        // 3 means that --exit-code was given and something was found. A plain run gives 0 even
        // when it finds entries.
        int status;
    };
    // In order: the machine has dead entries until the real run removes them.
    const std::vector<Case> cases = {
        {{"--dry-run"}, 0},   {{"--dry-run", "--exit-code"}, 3}, {{"--dry-run", "--exit-code", "--json"}, 3},
        {{"--exit-code"}, 3}, {{"--dry-run", "--exit-code"}, 0}, {{"--exit-code"}, 0},
    };
    // The cases run one after another on one machine. The fourth is a real run, so the fifth and
    // sixth find nothing and expect 0. The third shows that --json leaves the status unchanged.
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
    // Each text line is one startup entry, in the same order as the JSON array.
    const auto textLines = lines(textRun.out);
    ASSERT_EQ(static_cast<std::size_t>(entries.size()), textLines.size());
    ASSERT_FALSE(textLines.empty());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries[i].toObject();
        const auto line = fields(textLines[static_cast<std::size_t>(i)]);
        // The four columns are key, name, type and data. fields() keeps an empty last column, so
        // empty data still counts as four.
        ASSERT_EQ(line.size(), 4u);
        EXPECT_EQ(text(entry["key"]), line[0]);
        EXPECT_EQ(text(entry["name"]), line[1]);
        EXPECT_EQ(text(entry["type"]), line[2]);
        EXPECT_EQ(text(entry["data"]), line[3]);
    }
}

TEST_F(JsonOutputTest, AnotherCommandsDataThatReadsLikeTheOptionStaysData)
{
    // Here "--json" is the value data given to set, not the option, so the command answers in text
    // ("wrote ...") and stores the literal word.
    const Outcome set = run({"startup", "set", "HKCU\\Run", "Updater", "--json"});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_TRUE(set.out.starts_with("wrote ")) << set.out;
    bool found = false;
    // Accumulated with ||, so one matching entry anywhere in the list is enough.
    for (const QJsonValue& entry : document(run({"startup", "list", "--json"}))["entries"].toArray())
        found = found || (entry["name"].toString() == "Updater" && entry["data"].toString() == "--json");
    EXPECT_TRUE(found);
}

TEST_F(JsonOutputTest, SavedUndoFilesAreListedAndTakenByName)
{
    // Before any clean there is no saved undo file, so the JSON list is empty.
    EXPECT_EQ(document(run({"undo", "--list", "--json"}))["files"].toArray().size(), 0);
    // The first clean writes an undo file of its own.
    ASSERT_EQ(clean().status, 0);
    // The second run files the first run's undo file in the Keys folder.
    ASSERT_EQ(clean().status, 0);

    const Outcome textRun = run({"undo", "--list"});
    const Outcome jsonRun = run({"undo", "--list", "--json"});
    ASSERT_EQ(textRun.status, 0) << textRun.err;
    const QJsonArray files = document(jsonRun)["files"].toArray();
    const auto textLines = lines(textRun.out);
    // Exactly one undo file has been filed by the second run, and the text and JSON listings must
    // agree on it.
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(textLines.size(), 1u);
    const QJsonObject file = files[0].toObject();
    const auto line = fields(textLines[0]);
    // The text columns are name, size in bytes and modification time.
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(text(file["name"]), line[0]);
    // The byte count is read as an integer and printed in decimal, the same way the text column
    // shows it.
    EXPECT_EQ(std::to_string(file["bytes"].toInteger()), line[1]);
    EXPECT_EQ(text(file["modified"]), line[2]);
    const fs::path path = text(file["path"]);
    EXPECT_EQ(path, programFolder() / "Keys" / line[0]);
    // The reported size is the file's real size on disk.
    EXPECT_EQ(fs::file_size(path), std::stoull(line[1]));

    // The name alone brings the removed entries back: a preview then finds them dead again.
    const Outcome undone = run({"undo", line[0]});
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_NE(undone.out.find("Restored from " + path.string()), std::string::npos) << undone.out;
    // 3: the restored entries are dead again, so a preview with --exit-code finds something.
    EXPECT_EQ(clean({"--dry-run", "--exit-code"}).status, 3);
    // Only a plain name is looked up in the Keys folder.
    EXPECT_EQ(run({"undo", "../Keys/" + line[0]}).status, 1);
}

TEST_F(JsonOutputTest, SnapshotListShowsTheSavedReports)
{
    // With no Reports folder the text list prints nothing; the status is not checked here.
    EXPECT_EQ(run({"snapshot", "list"}).out, "");
    fs::create_directories(programFolder() / "Reports");
    // "report text" is 11 bytes, which is the size both forms must report below.
    kestrova::testing::writeFile(programFolder() / "Reports" / "after setup", "report text");
    const Outcome textRun = run({"snapshot", "list"});
    const QJsonArray files = document(run({"snapshot", "list", "--json"}))["files"].toArray();
    ASSERT_EQ(files.size(), 1);
    // at() throws if the text list printed no line, and gtest counts that exception as a failure
    // of the test.
    const auto line = fields(lines(textRun.out).at(0));
    EXPECT_EQ(line.at(0), "after setup");
    EXPECT_EQ(text(files[0].toObject()["name"]), "after setup");
    EXPECT_EQ(line.at(1), "11");
    EXPECT_EQ(files[0].toObject()["bytes"].toInteger(), 11);
}

TEST_F(JsonOutputTest, JsonWithACommandThatHasNoneIsAUsageError)
{
    // The first three cases use --json on commands that have no JSON form; the last two add words
    // that the command does not take. Each must give status 2 and nothing on standard output.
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
    // A real clean, so that the advice given after a completed run is printed.
    const Outcome cleaned = clean();
    ASSERT_EQ(cleaned.status, 0) << cleaned.err;
    // The terminal wording must not tell the user to click anything.
    EXPECT_EQ(cleaned.out.find("click"), std::string::npos) << cleaned.out;
    EXPECT_NE(cleaned.out.find("To undo the changes, run kestrova undo, which imports the file "), std::string::npos)
        << cleaned.out;
    EXPECT_NE(cleaned.out.find("You should run kestrova clean again"), std::string::npos) << cleaned.out;

    // Starting a snapshot must explain how to finish it with a command.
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
    // Matching ignores case, as the all-capitals WOW6432NODE case shows. A key that ends right at
    // the element also counts.
    const Case cases[] = {
        {R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node\Classes\CLSID\{1})", "32-bit"},
        {R"(HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432NODE\Microsoft)", "32-bit"},
        {R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node)", "32-bit"},
        {R"(HKEY_LOCAL_MACHINE\Software\Classes\CLSID\{1})", "64-bit"},
        // Only the whole path element counts.
        {R"(HKEY_LOCAL_MACHINE\Software\NotWow6432Node\x)", "64-bit"},
        {R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node2)", "64-bit"},
    };
    // Only the key text decides the view; no machine is involved in this test.
    for (const Case& c : cases)
        EXPECT_EQ(cli::registryViewOf(c.key), c.view) << c.key;
}
