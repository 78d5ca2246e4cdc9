/*
 * Checks BuildReport, which turns the change log and the rows left in the file log into the text
 * report. The fixture makes a fresh file log in a temporary application folder and records changes
 * through a ChangeLogWriter with matching counters. build then closes the writer, hands the log
 * over by move, and checks that both logs are gone. Added files come first, then modified and
 * older-file entries in recorded order, then the unmatched rows, sorted, as deletions. Empty
 * sections are left out, and when nothing changed no report file remains.
 */
#include "snapshot/BuildReport.h"

#include "RecordingView.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace kestrova::snapshot;
using namespace kestrova::snapshot::testing;
using namespace kestrova::testing;
namespace fs = std::filesystem;

namespace {

class BuildReportTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A template log is created and then opened, so each test starts from an empty log.
        ASSERT_TRUE(FileLog::createTemplate(m_files.fileLog()));
        auto log = FileLog::open(m_files.fileLog());
        ASSERT_TRUE(log);
        // Held in an optional because build moves the log out and then empties the slot.
        m_log.emplace(std::move(log.value()));
    }

    // Rows still in the file log when the report is built are the files reported as deleted.
    void leaveRows(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            ASSERT_TRUE(m_log->addRow(name, "2026-03-10 12:00:00", 1));
    }

    // Any kind other than Added counts as modified, so an Old entry also adds to Modifed.
    void record(ChangeKind kind, std::string_view name, std::string_view detail = {})
    {
        ASSERT_TRUE(m_changes.append(kind, name, detail));
        (kind == ChangeKind::Added ? m_counters.Added : m_counters.Modifed) += 1;
    }

    ReportOutcome build()
    {
        // Closed first so the report reads a complete change log.
        EXPECT_TRUE(m_changes.close());
        auto outcome = BuildReport(m_files, "2026-03-10", "12:00:00", std::move(*m_log), m_counters, m_view);
        // The moved-from log is dropped at once.
        m_log.reset();
        // Thrown so the test stops with the error's description.
        if (!outcome)
            throw std::runtime_error(outcome.error().describe());
        // Both logs are consumed, whatever the report holds.
        EXPECT_FALSE(fs::exists(m_files.fileLog()));
        EXPECT_FALSE(fs::exists(m_files.changeLog()));
        return outcome.value();
    }

    TempFolder m_appDir;
    SnapshotFiles m_files{m_appDir.path()};
    std::optional<FileLog> m_log;
    ChangeLogWriter m_changes{m_files.changeLog()};
    ChangeCounters m_counters;
    RecordingView m_view;
};

TEST_F(BuildReportTest, LaysOutEverySectionInOrder)
{
    record(ChangeKind::Added, "C:\\new1.txt");
    record(ChangeKind::Modified, "C:\\m1.dll", "10 bytes was replaced with 20 bytes");
    record(ChangeKind::Added, "C:\\sub\\new2.txt");
    // An Old entry is preceded by the "*** Replaced with older file***" line and keeps its
    // recorded place among the modified entries.
    record(ChangeKind::Old, "C:\\old.exe", "2026-03-10 12:00:00 Replaced with older file 2025-01-01 08:00:00");
    record(ChangeKind::Modified, "C:\\m2.dll", "5 bytes was replaced with 5 bytes");
    // Given z before a, they appear in the report a before z.
    leaveRows({"C:\\z-gone.txt", "C:\\a-gone.txt"});

    const ReportOutcome outcome = build();
    EXPECT_EQ(readFile(m_files.report()), "   Report as of 2026-03-10 12:00:00\r\n"
                                          "\r\n"
                                          ">>>>>>>Files that have been added\r\n"
                                          "C:\\new1.txt\r\n"
                                          "C:\\sub\\new2.txt\r\n"
                                          "\r\n"
                                          ">>>>>>>Files that have been modified\r\n"
                                          "C:\\m1.dll\r\n"
                                          "10 bytes was replaced with 20 bytes\r\n"
                                          "*** Replaced with older file***\r\n"
                                          "C:\\old.exe\r\n"
                                          "2026-03-10 12:00:00 Replaced with older file 2025-01-01 08:00:00\r\n"
                                          "C:\\m2.dll\r\n"
                                          "5 bytes was replaced with 5 bytes\r\n"
                                          "\r\n"
                                          "\r\n"
                                          ">>>>>>>Files that have been deleted\r\n"
                                          "C:\\a-gone.txt\r\n"
                                          "C:\\z-gone.txt\r\n");
    EXPECT_EQ(outcome.Added, 2u);
    // Two Modified entries plus one Old entry make 3.
    EXPECT_EQ(outcome.Modifed, 3u);
    EXPECT_EQ(outcome.Deleted, 2u);
    EXPECT_FALSE(outcome.noChanges());
    ASSERT_FALSE(m_view.shown.empty());
    // The last progress shown is the report step, carrying the deleted count.
    EXPECT_EQ(m_view.shown.back().activity, "Building report");
    EXPECT_EQ(m_view.shown.back().Deleted, 2u);
}

TEST_F(BuildReportTest, SectionsWithoutLinesAreLeftOut)
{
    record(ChangeKind::Old, "C:\\old.exe", "2026-03-10 12:00:00 Replaced with older file 2025-01-01 08:00:00");
    build();
    // Only the modified section appears, closed by its blank line, without the extra blank line
    // that comes before a deleted section.
    EXPECT_EQ(readFile(m_files.report()), "   Report as of 2026-03-10 12:00:00\r\n"
                                          "\r\n"
                                          ">>>>>>>Files that have been modified\r\n"
                                          "*** Replaced with older file***\r\n"
                                          "C:\\old.exe\r\n"
                                          "2026-03-10 12:00:00 Replaced with older file 2025-01-01 08:00:00\r\n"
                                          "\r\n");
}

TEST_F(BuildReportTest, DeletionsOnlyHaveNoHeaderAndReplaceAnOldReport)
{
    m_appDir.file("Snapshot.txt", "a report of an earlier snapshot\r\n");
    leaveRows({"C:\\only.txt"});
    const ReportOutcome outcome = build();
    // There is no title line when only deletions exist, and the earlier report is overwritten, not
    // appended to.
    EXPECT_EQ(readFile(m_files.report()), "\r\n>>>>>>>Files that have been deleted\r\nC:\\only.txt\r\n");
    EXPECT_EQ(outcome.Deleted, 1u);
}

TEST_F(BuildReportTest, NoChangesGiveNoReport)
{
    m_appDir.file("Snapshot.txt", "a report of an earlier snapshot\r\n");
    const ReportOutcome outcome = build();
    EXPECT_TRUE(outcome.noChanges());
    // An earlier report is removed when nothing changed.
    EXPECT_FALSE(fs::exists(m_files.report()));
}

TEST_F(BuildReportTest, LineBreaksInNamesCannotSplitTheReportsLines)
{
    // Each CR and LF inside a name becomes ?.
    record(ChangeKind::Added, "C:\\two\nlines\r.txt");
    leaveRows({"C:\\gone\n.txt"});
    build();
    EXPECT_EQ(readFile(m_files.report()), "   Report as of 2026-03-10 12:00:00\r\n"
                                          "\r\n"
                                          ">>>>>>>Files that have been added\r\n"
                                          "C:\\two?lines?.txt\r\n"
                                          "\r\n"
                                          "\r\n"
                                          ">>>>>>>Files that have been deleted\r\n"
                                          "C:\\gone?.txt\r\n");
}

} // namespace
