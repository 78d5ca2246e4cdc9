// snapshot finish --json: the report's sections walked into file changes with their sizes and
// dates, and the command's document and exit status against its text on the sample machine.
#include "cli/SnapshotReportJson.h"
#include "RunWords.h"
#include "platform/TextEncoding.h"
#include "snapshot/RegistryReport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace kestrova;
using namespace kestrova::cli;
namespace fs = std::filesystem;
using cli::testing::Outcome;
using cli::testing::runWords;

TEST(SnapshotReportJson, WalksEverySectionWithItsSizesAndDates)
{
    // The text parser keys on the ">>>>>>>" titles. A "*** Replaced with older file***" line opens
    // the "older" section. In it, the line after the path has the date left of the phrase, which
    // is taken as oldDate, and the date right of it, which is taken as newDate.
    const std::string report = "   Report as of 12/13/2026 08:00:00\n"
                               "\n>>>>>>>Files that have been added\n"
                               "C:\\windows\\new.dll\n"
                               "\n>>>>>>>Files that have been modified\n"
                               "C:\\windows\\win.ini\n"
                               "120 bytes was replaced with 4096 bytes\n"
                               "*** Replaced with older file***\n"
                               "C:\\windows\\system32\\old.dll\n"
                               "12/13/2026 08:00:00 Replaced with older file 1/2/2001 10:00:00\n"
                               "\n"
                               "\n>>>>>>>Registry keys that have been added\n"
                               "HKEY_LOCAL_MACHINE\\Software\\New\n"
                               "\n>>>>>>>Files that have been deleted\n"
                               "C:\\windows\\gone.exe\n";
    // Exactly four results: one per file line, none from the registry section, and the size and
    // date lines are folded into the path above them.
    const auto changes = fileChangesOfReport(report);
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].section, "added");
    EXPECT_EQ(changes[0].path, "C:\\windows\\new.dll");
    EXPECT_EQ(changes[0].oldSize, std::nullopt);
    EXPECT_EQ(changes[1].section, "modified");
    EXPECT_EQ(changes[1].path, "C:\\windows\\win.ini");
    // "120 bytes was replaced with 4096 bytes" under the path fills oldSize 120 and newSize 4096.
    // No date line follows, so both dates stay empty.
    EXPECT_EQ(changes[1].oldSize, 120);
    EXPECT_EQ(changes[1].newSize, 4096);
    EXPECT_EQ(changes[1].oldDate, std::nullopt);
    EXPECT_EQ(changes[2].section, "older");
    EXPECT_EQ(changes[2].path, "C:\\windows\\system32\\old.dll");
    EXPECT_EQ(changes[2].oldDate, "12/13/2026 08:00:00");
    EXPECT_EQ(changes[2].newDate, "1/2/2001 10:00:00");
    EXPECT_EQ(changes[2].newSize, std::nullopt);
    // The section this walk does not know is passed over, not taken for files.
    EXPECT_EQ(changes[3].section, "deleted");
    EXPECT_EQ(changes[3].path, "C:\\windows\\gone.exe");

    std::ostringstream out;
    // The second argument is built by default, yet the document still has its changes array and a
    // per-section summary. Here each section has one entry, so every count is 1.
    printSnapshotReportJson(changes, {}, out);
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    const QJsonArray entries = root["changes"].toArray();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[1].toObject()["oldSize"].toInteger(), 120);
    EXPECT_EQ(entries[1].toObject()["newSize"].toInteger(), 4096);
    // isNull holds only for a member that is present and null. A missing member would read as
    // undefined, so this proves absent sizes are written out as null.
    EXPECT_TRUE(entries[0].toObject()["newSize"].isNull());
    EXPECT_EQ(entries[2].toObject()["newDate"].toString(), "1/2/2001 10:00:00");
    const QJsonObject summary = root["summary"].toObject();
    EXPECT_EQ(summary["added"].toInt(), 1);
    EXPECT_EQ(summary["modified"].toInt(), 1);
    EXPECT_EQ(summary["older"].toInt(), 1);
    EXPECT_EQ(summary["deleted"].toInt(), 1);
}

TEST(SnapshotReportJson, FinishGivesTheSameChangesAsItsTextAndTellsThemByExitStatus)
{
    kestrova::testing::TempFolder folder;
    // The same install on two copies of the sample machine: one reported as text, one as JSON.
    const auto install = [&](const std::string& name, std::vector<std::string> finishOptions) {
        // Each copy is a fresh sample machine with its own baseline. One file is then written
        // under system32 and samplebare.dll is removed, so finish should see one "added" and one
        // "deleted" change.
        const fs::path machine = folder / name;
        EXPECT_EQ(runWords({"sample-machine", machine.string()}).status, 0);
        const Outcome started = runWords({"--machine", machine.string(), "snapshot", "start"});
        EXPECT_EQ(started.status, 0) << started.err;
        std::ofstream(machine / "drive_c/windows/system32/installed.dll") << "new";
        fs::remove(machine / "drive_c/windows/system32/samplebare.dll");
        std::vector<std::string> words = {"--machine", machine.string(), "snapshot", "finish"};
        words.insert(words.end(), finishOptions.begin(), finishOptions.end());
        return runWords(words);
    };
    const Outcome text = install("text", {"--exit-code"});
    const Outcome json = install("json", {"--json", "--exit-code"});
    // Under --exit-code, 3 is the status when finish finds changes; the unchanged run below
    // expects 0. The JSON run must give the same status as the text run.
    EXPECT_EQ(text.status, 3) << text.err;
    EXPECT_EQ(json.status, 3) << json.err;

    // Sets of (section, path) pairs ignore order. The JSON must therefore hold just the changes
    // the text parser finds in the text report, no more and no fewer.
    std::set<std::pair<std::string, std::string>> fromText;
    for (const FileChange& change : fileChangesOfReport(text.out))
        fromText.emplace(change.section, change.path);
    std::set<std::pair<std::string, std::string>> fromJson;
    for (const QJsonValue& value : QJsonDocument::fromJson(QByteArray::fromStdString(json.out))["changes"].toArray())
        fromJson.emplace(value["section"].toString().toStdString(), value["path"].toString().toStdString());
    EXPECT_EQ(fromJson, fromText);
    EXPECT_TRUE(fromJson.contains({"added", "C:\\windows\\system32\\installed.dll"})) << json.out;
    EXPECT_TRUE(fromJson.contains({"deleted", "C:\\windows\\system32\\samplebare.dll"})) << json.out;

    // Nothing changed since a new baseline: status 0, and an empty document.
    const std::string machine = (folder / "json").string();
    // A new start takes the current state as the baseline, so the following finish has nothing to
    // report.
    ASSERT_EQ(runWords({"--machine", machine, "snapshot", "start"}).status, 0);
    const Outcome unchanged = runWords({"--machine", machine, "snapshot", "finish", "--json", "--exit-code"});
    EXPECT_EQ(unchanged.status, 0) << unchanged.err;
    // The document is compared as exact text: member order, compact form, zero counts, empty
    // arrays, a trailing newline, and null undoFile and redoFile where finish ran without --save.
    EXPECT_EQ(unchanged.out, "{\"changes\":[],\"summary\":{\"added\":0,\"modified\":0,\"older\":0,\"deleted\":0},"
                             "\"registry\":{\"problem\":null,\"keysAdded\":[],\"keysDeleted\":[],\"valuesAdded\":[],"
                             "\"valuesDeleted\":[],\"valuesChanged\":[],\"undoFile\":null,\"redoFile\":null}}\n");
}

namespace {

// An installer's registry changes, imported between the two runs: keys and values added of
// every type (awkward names, data long enough to be cut, a line break in a string), values
// changed and deleted, and a whole subtree deleted.
const std::string InstallerChanges = std::string("Windows Registry Editor Version 5.00\n\n") +
                                     R"([HKEY_LOCAL_MACHINE\Software\Kestrova Setup]
@="default text"
"Say \"hi\" \\ back"="quoted name"
"Größe"="unicode name"
"Folder"=hex(2):25,00,58,00,25,00,00,00
"List"=hex(7):61,00,00,00,62,00,00,00,00,00
"Lines"=hex(1):61,00,0a,00,62,00,00,00
"Count"=dword:0000002a
"Big"=hex(b):01,00,00,00,00,00,00,00
"Blob"=hex:de,ad,be,ef
"Empty"=hex:
"Long"=")" + std::string(200, 'x') + R"("

[HKEY_LOCAL_MACHINE\Software\Kestrova Setup\Sub Key]
"Nested"=dword:00000001

[-HKEY_LOCAL_MACHINE\Software\Classes\GoneApp.File]

[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run]
"GoneReminder"=-
"SampleNotes"=dword:00000007
)";

// The file as the registry editor writes one: UTF-16LE after a byte-order mark, in which names
// beyond ASCII and the hex data of string values are read as UTF-16.
std::string regFileBytes(std::string_view text)
{
    // The byte-order mark comes first. Each UTF-16 code unit is then written low byte first, so
    // U+00F6 in "Größe" becomes the bytes F6 00.
    std::string bytes = "\xff\xfe";
    for (const char16_t unit : platform::toUtf16(text)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Splits at each newline and drops the newline itself. Blank lines in the middle stay as empty
// strings, which the comparison with registryLinesOf needs. A final newline adds no empty last
// line.
std::vector<std::string> textLines(const std::string& text)
{
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        found.push_back(line);
    return found;
}

// QJsonValue::toString gives an empty string for a missing or non-string member. Checks built on
// it therefore fail by comparison rather than by throwing.
std::string str(const QJsonValue& value)
{
    return value.toString().toStdString();
}

// An empty name is the key's default value and shows as (Default). Any other name is wrapped in
// double quotes, so Count shows as "Count".
std::string shownName(const QJsonObject& value)
{
    const std::string name = str(value["name"]);
    return name.empty() ? "(Default)" : "\"" + name + "\"";
}

// The text report's registry lines, made again from the document's fields alone.
std::vector<std::string> registryLinesOf(const QJsonObject& registry)
{
    std::vector<std::string> lines;
    // An empty array adds nothing, neither a blank line nor a title, so a section absent from the
    // text is absent here too. Otherwise a blank line, the title and one line per entry follow, in
    // the text report's order.
    const auto section = [&](const char* member, const char* title, const auto& lineOf) {
        const QJsonArray entries = registry[member].toArray();
        if (entries.isEmpty())
            return;
        lines.emplace_back();
        lines.push_back(std::string(">>>>>>>Registry ") + title);
        for (const QJsonValue& entry : entries)
            lineOf(entry.toObject());
    };
    const auto key = [&](const QJsonObject& entry) {
        // A key marked as a link gets " (link)" after its path.
        lines.push_back(str(entry["path"]) + (entry["link"].toBool() ? " (link)" : ""));
    };
    const auto value = [&](const QJsonObject& entry) {
        const std::string head = str(entry["key"]) + "  " + shownName(entry);
        // Both types present means a changed value, which takes three lines. For SampleNotes these
        // are the key and "SampleNotes", then "    was:  REG_SZ  <old path>", then "    now:
        // REG_DWORD  0x00000007 (7)".
        if (!entry["oldType"].isNull() && !entry["newType"].isNull()) {
            lines.push_back(head);
            lines.push_back("    was:  " + str(entry["oldType"]) + "  " + str(entry["oldData"]));
            lines.push_back("    now:  " + str(entry["newType"]) + "  " + str(entry["newData"]));
            return;
        }
        // Otherwise one line is written. A null newType means a deleted value, shown with its old
        // type and data; anything else is an added value, shown with its new ones.
        const bool deleted = entry["newType"].isNull();
        lines.push_back(head + "  " + str(entry[deleted ? "oldType" : "newType"]) + "  " +
                        str(entry[deleted ? "oldData" : "newData"]));
    };
    // The five sections are rebuilt in this order because the result is compared with the text
    // line by line.
    section("keysAdded", "keys that have been added", key);
    section("keysDeleted", "keys that have been deleted", key);
    section("valuesAdded", "values that have been added", value);
    section("valuesDeleted", "values that have been deleted", value);
    section("valuesChanged", "values that have been changed", value);
    // The registry part of the text ends with a blank line and then the Windows-style paths of the
    // undo and redo files.
    lines.emplace_back();
    lines.push_back("Registry undo file: " + str(registry["undoFile"].toObject()["windowsPath"]));
    lines.push_back("Registry redo file: " + str(registry["redoFile"].toObject()["windowsPath"]));
    return lines;
}

} // namespace

TEST(SnapshotReportJson, FinishGivesTheRegistryChangesOfAnInstallAsItsTextShowsThem)
{
    kestrova::testing::TempFolder folder;
    const fs::path script = folder / "install.reg";
    // The script is written once and imported into both copies with regedit /S. Both copies are
    // therefore changed in the same way.
    kestrova::testing::writeFile(script, regFileBytes(InstallerChanges));
    // The same install on two copies of the sample machine, one reported as text, one as JSON.
    const auto install = [&](const std::string& name, const std::vector<std::string>& finishOptions) {
        const fs::path machine = folder / name;
        EXPECT_EQ(runWords({"sample-machine", machine.string()}).status, 0);
        EXPECT_EQ(runWords({"--machine", machine.string(), "snapshot", "start"}).status, 0);
        const Outcome imported = runWords({"--machine", machine.string(), "regedit", "/S", script.string()});
        EXPECT_EQ(imported.status, 0) << imported.err;
        // With --save, finish also writes undo and redo files, and the text output ends with a
        // "The report was saved as " line.
        std::vector<std::string> words = {"--machine", machine.string(), "snapshot", "finish", "--save", "setup"};
        words.insert(words.end(), finishOptions.begin(), finishOptions.end());
        return runWords(words);
    };
    const Outcome text = install("text", {});
    const Outcome json = install("json", {"--json"});
    ASSERT_EQ(text.status, 0) << text.err;
    ASSERT_EQ(json.status, 0) << json.err;

    // A document that fails to parse, or has no registry member, gives an empty object, which the
    // next assertion catches.
    const QJsonObject registry = QJsonDocument::fromJson(QByteArray::fromStdString(json.out))["registry"].toObject();
    ASSERT_FALSE(registry.isEmpty()) << json.out;
    EXPECT_TRUE(registry["problem"].isNull());
    std::vector<std::string> reported = textLines(text.out);
    // The text is taken from the blank line just before the first registry title (first - 1) to
    // the end, with the saved-as line dropped. This relies on the title not being the first line
    // of the output.
    const auto first = std::find(reported.begin(), reported.end(), ">>>>>>>Registry keys that have been added");
    ASSERT_NE(first, reported.end()) << text.out;
    ASSERT_EQ(reported.back().rfind("The report was saved as ", 0), 0u) << text.out;
    reported.pop_back();
    const std::vector<std::string> fromText(first - 1, reported.end());
    EXPECT_EQ(registryLinesOf(registry), fromText);

    // A few fields checked outright, beyond their agreement with the text.
    const QJsonArray changed = registry["valuesChanged"].toArray();
    // Only SampleNotes counts as changed, its type going from REG_SZ to REG_DWORD. GoneReminder,
    // removed with =-, belongs among the deleted values instead.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(str(changed[0]["key"]), R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run)");
    EXPECT_EQ(str(changed[0]["name"]), "SampleNotes");
    EXPECT_EQ(str(changed[0]["oldType"]), "REG_SZ");
    EXPECT_EQ(str(changed[0]["oldData"]), R"(C:\Program Files\Sample Viewer\notes.exe)");
    EXPECT_EQ(str(changed[0]["newType"]), "REG_DWORD");
    EXPECT_EQ(str(changed[0]["newData"]), "0x00000007 (7)");
    std::set<std::string> deletedKeys;
    for (const QJsonValue& key : registry["keysDeleted"].toArray())
        deletedKeys.insert(str(key["path"]));
    // Deleting a key with [-...] removes its whole subtree. Each key under it is listed, including
    // this nested command key, which the script never names.
    EXPECT_TRUE(deletedKeys.contains(R"(HKEY_LOCAL_MACHINE\Software\Classes\GoneApp.File\shell\open\command)"))
        << json.out;
    std::set<std::string> addedNames;
    for (const QJsonValue& value : registry["valuesAdded"].toArray())
        addedNames.insert(str(value["name"]));
    EXPECT_TRUE(addedNames.contains(R"(Say "hi" \ back)")) << json.out;
    EXPECT_TRUE(addedNames.contains("Größe")) << json.out;
    const auto added = [&](std::string_view name) {
        for (const QJsonValue& value : registry["valuesAdded"].toArray())
            if (str(value["name"]) == name)
                return str(value["newType"]) + " " + str(value["newData"]);
        return std::string();
    };
    // The hex data of string types is read as text. A multi-string shows its items separated by a
    // space, and a line break shows as backslash-n.
    EXPECT_EQ(added("Folder"), "REG_EXPAND_SZ %X%");
    EXPECT_EQ(added("List"), "REG_MULTI_SZ a b");
    EXPECT_EQ(added("Lines"), "REG_SZ a\\nb");
    // Data longer than kShownDataLength is cut to that many characters and followed by " ...".
    // Here that is the 200 x's of Long.
    EXPECT_EQ(added("Long"), "REG_SZ " + std::string(snapshot::kShownDataLength, 'x') + " ...");
    // path is the host path of each saved file, while the text shows windowsPath. Both files must
    // exist in the json copy's Reports folder under Program Files.
    for (const char* member : {"undoFile", "redoFile"}) {
        const QJsonObject file = registry[member].toObject();
        EXPECT_TRUE(fs::exists(str(file["path"]))) << str(file["path"]);
        EXPECT_EQ(fs::path(str(file["path"])).parent_path(), folder / "json/drive_c/Program Files/NT Kestrova/Reports");
    }
}
