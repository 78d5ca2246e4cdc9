// snapshot finish --json: the report's sections walked into file changes with their sizes and
// dates, and the command's document and exit status against its text on the sample machine.
#include "cli/SnapshotReportJson.h"
#include "RunWords.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <set>

using namespace kestrova;
using namespace kestrova::cli;
namespace fs = std::filesystem;
using cli::testing::Outcome;
using cli::testing::runWords;

TEST(SnapshotReportJson, WalksEverySectionWithItsSizesAndDates)
{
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
    const auto changes = fileChangesOfReport(report);
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].section, "added");
    EXPECT_EQ(changes[0].path, "C:\\windows\\new.dll");
    EXPECT_EQ(changes[0].oldSize, std::nullopt);
    EXPECT_EQ(changes[1].section, "modified");
    EXPECT_EQ(changes[1].path, "C:\\windows\\win.ini");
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
    printSnapshotReportJson(changes, out);
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
    const QJsonArray entries = root["changes"].toArray();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[1].toObject()["oldSize"].toInteger(), 120);
    EXPECT_EQ(entries[1].toObject()["newSize"].toInteger(), 4096);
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
    EXPECT_EQ(text.status, 3) << text.err;
    EXPECT_EQ(json.status, 3) << json.err;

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
    ASSERT_EQ(runWords({"--machine", machine, "snapshot", "start"}).status, 0);
    const Outcome unchanged = runWords({"--machine", machine, "snapshot", "finish", "--json", "--exit-code"});
    EXPECT_EQ(unchanged.status, 0) << unchanged.err;
    EXPECT_EQ(unchanged.out, "{\"changes\":[],\"summary\":{\"added\":0,\"modified\":0,\"older\":0,\"deleted\":0}}\n");
}
