/*
 * Tests the functions behind saving a report, DefaultReportName, checkReportName and saveReport,
 * using a TempFolder as the application folder. saveReport copies Snapshot.txt into the reports
 * folder under a checked name and refuses to replace any file. When the report names undo and redo
 * files, saveReport copies them alongside and rewrites their paths in the copy.
 */
#include "snapshot/SavedReport.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace kestrova::snapshot;
using namespace kestrova::testing;
namespace fs = std::filesystem;

TEST(ReportName, DefaultIsTodayAsMonthDayYear)
{
    // tm_mon counts from zero, so the month in the expected name reads one higher than the value
    // set. Noon with tm_isdst = -1 lets mktime settle daylight saving without moving the day.
    std::tm day{};
    day.tm_year = 2026 - 1900;
    day.tm_mon = 2;
    day.tm_mday = 7;
    day.tm_hour = 12;
    day.tm_isdst = -1;
    EXPECT_EQ(DefaultReportName(std::mktime(&day)), "03072026.txt");
}

TEST(ReportName, NamesThatLeaveTheReportsFolderAreRefused)
{
    // Spaces, several single dots, no extension and non-ASCII letters are all accepted.
    for (const char* accepted : {"03072026.txt", "before install", "no extension", "a.b.c", "Grüße.txt"})
        EXPECT_TRUE(checkReportName(accepted)) << accepted;

    struct Refused {
        std::string name;
        const char* why;
    };
    // Each refusal is identified by a fragment of its message: a separator, ".." anywhere in the
    // name, a control character including an embedded NUL, or an empty name.
    const Refused refused[] = {
        {"..\\..\\windows\\win.ini", "\\ or /"},
        {"sub/report", "\\ or /"},
        {"..", "\"..\""},
        {"report..txt", "\"..\""},
        {"line\nbreak", "control characters"},
        {std::string("nul\0x", 5), "control"},
        {"tab\there", "control characters"},
        {"", "empty"},
    };
    for (const Refused& r : refused) {
        const auto checked = checkReportName(r.name);
        ASSERT_FALSE(checked) << r.name;
        EXPECT_NE(checked.error().message.find(r.why), std::string::npos) << checked.error().message;
    }
}

TEST(SavedReport, IsACopyUnderTheTypedNameThatNeverReplacesAFile)
{
    TempFolder appDir;
    const SnapshotFiles files(appDir.path());
    const std::string report = "   Report as of 2026-03-10 12:00:00\r\n\r\n";
    appDir.file("Snapshot.txt", report);

    // Saving copies the report and leaves Snapshot.txt in place.
    ASSERT_TRUE(saveReport(files, "before install"));
    EXPECT_EQ(readFile(files.reports() / "before install"), report);
    EXPECT_TRUE(fs::exists(files.report()));

    appDir.file("Snapshot.txt", "another report");
    // A second save under the same name fails even with different report text, and the first copy
    // is untouched.
    const auto again = saveReport(files, "before install");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message, "A file with this name already exists, enter a new file name.");
    EXPECT_EQ(readFile(files.reports() / "before install"), report);

    const auto outside = saveReport(files, "../Snapshot.sav");
    ASSERT_FALSE(outside);
    EXPECT_FALSE(fs::exists(appDir / "Snapshot.sav"));

    // With no report, the save fails and the reports folder still holds only the first copy.
    fs::remove(files.report());
    const auto nothing = saveReport(files, "third");
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error().message, "There is no report to save.");
    EXPECT_FALSE(fs::exists(files.reports() / "third"));
    EXPECT_EQ(std::distance(fs::directory_iterator(files.reports()), {}), 1);
}

TEST(SavedReport, TakesItsUndoAndRedoFilesAlongAndNamesThem)
{
    TempFolder appDir;
    const SnapshotFiles files(appDir.path());
    const std::string report = "   Report as of 2026-03-10 12:00:00\r\n\r\n"
                               "Registry undo file: C:\\Program Files\\NT Kestrova\\Snapshot.undo.reg\r\n"
                               "Registry redo file: C:\\Program Files\\NT Kestrova\\Snapshot.redo.reg\r\n";
    appDir.file("Snapshot.txt", report);
    appDir.file("Snapshot.undo.reg", "undo");
    appDir.file("Snapshot.redo.reg", "redo");

    // A name whose undo file is taken is refused before anything is written.
    appDir.file("Reports/taken.txt.undo.reg", "an earlier one");
    // The check covers the undo file's name too, so not even the report copy or redo file is
    // written.
    const auto taken = saveReport(files, "taken.txt");
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().message, "A file with this name already exists, enter a new file name.");
    EXPECT_FALSE(fs::exists(files.reports() / "taken.txt"));
    EXPECT_FALSE(fs::exists(files.reports() / "taken.txt.redo.reg"));

    // In the copy, the undo and redo lines are rewritten to point into the reports folder, under
    // the report's name plus .undo.reg and .redo.reg.
    ASSERT_TRUE(saveReport(files, "install.txt"));
    EXPECT_EQ(readFile(files.reports() / "install.txt"),
              "   Report as of 2026-03-10 12:00:00\r\n\r\n"
              "Registry undo file: C:\\Program Files\\NT Kestrova\\Reports\\install.txt.undo.reg\r\n"
              "Registry redo file: C:\\Program Files\\NT Kestrova\\Reports\\install.txt.redo.reg\r\n");
    EXPECT_EQ(readFile(files.reports() / "install.txt.undo.reg"), "undo");
    EXPECT_EQ(readFile(files.reports() / "install.txt.redo.reg"), "redo");
}
