/*
 * Runs a baseline over a temporary folder mapped to C:\windows, changes the tree, then runs a
 * comparison against the baseline's Date and Time. It checks the report file byte for byte, the
 * added, modified and deleted counts, and the progress texts the recording view saw. The fixture
 * helpers turn a failed outcome into an exception, so a test stops with the error's description.
 * The later tests end a run inside a view yield, either by an exception or by killing a forked
 * child. They then check which of the file log, its journal and the report are left behind.
 */
#include "snapshot/SnapshotRun.h"

#include "RecordingView.h"
#include "WalkRecorder.h"
#include "snapshot/FileLog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace kestrova::snapshot;
using namespace kestrova::snapshot::testing;
using namespace kestrova::testing;
namespace fs = std::filesystem;

namespace {

class SnapshotRunTest : public ::testing::Test {
  protected:
    // Every run needs the log template in the program folder; MissingFilesAreReported removes it
    // to see the failure.
    void SetUp() override { ASSERT_TRUE(FileLog::createTemplate(m_files.logTemplate())); }

    BaselineOutcome baseline()
    {
        auto outcome = runBaseline(m_files, m_plan, m_view);
        // Throwing here fails the test with the error's text instead of reading the value of a
        // failed outcome.
        if (!outcome)
            throw std::runtime_error(outcome.error().describe());
        return outcome.value();
    }

    ReportOutcome comparison(const BaselineOutcome& base)
    {
        // The comparison is tied to the baseline by its Date and Time strings, which also head the
        // report.
        auto outcome = runComparison(m_files, m_plan, base.Date, base.Time, m_view);
        if (!outcome)
            throw std::runtime_error(outcome.error().describe());
        return outcome.value();
    }

    TempFolder m_appDir;
    TempFolder m_windows; // what C:\windows is on the host
    SnapshotFiles m_files{m_appDir.path()};
    RunPlan m_plan{Scope::WindowsDirectory, "C:\\windows", {{{m_windows.path(), "C:\\windows\\"}, "c: [local]"}}, {}, nullptr};
    RecordingView m_view;
    // Each test file is given one fixed local time, so sizes and times differ only where a test
    // changes them; it prints as 2026-03-10 12:00:00 in the report.
    const std::time_t m_day = localNoon(2026, 3, 10);
};

TEST_F(SnapshotRunTest, ReportsExactlyWhatChangedBetweenTheRuns)
{
    for (const char* file : {"keep.txt", "grow.dll", "gone.txt", "older.exe", "sub/touched.ini"})
        m_windows.file(file, "x", m_day);
    const BaselineOutcome base = baseline();
    EXPECT_EQ(base.Total, 5u);
    // Only the lengths are checked, since the text of the date and time depends on the clock at
    // run time.
    EXPECT_EQ(base.Date.size(), 10u);
    EXPECT_EQ(base.Time.size(), 8u);
    ASSERT_FALSE(m_view.shown.empty());
    // The shown activity upper-cases the directory, C:\WINDOWS, although the plan names
    // C:\windows.
    EXPECT_EQ(m_view.shown.front().activity, "Reading and logging files in C:\\WINDOWS");

    m_windows.file("new.txt");
    m_windows.file("sub/deep/new2.txt");
    // Same time, new size, so the report says "1 bytes was replaced with 5 bytes".
    m_windows.file("grow.dll", "xxxxx", m_day);
    fs::remove(m_windows / "gone.txt");
    // An earlier time than the baseline's (03-07 against 03-10) gives the "Replaced with older
    // file" lines.
    setModified(m_windows / "older.exe", localNoon(2026, 3, 7));
    // A later time with the same size still counts as modified: "1 bytes was replaced with 1
    // bytes".
    setModified(m_windows / "sub/touched.ini", localNoon(2026, 3, 11));

    const ReportOutcome outcome = comparison(base);
    // The report uses CRLF line ends, Windows paths with backslashes, and sections in the order
    // added, modified, deleted.
    EXPECT_EQ(readFile(m_files.report()), "   Report as of " + base.Date + " " + base.Time + "\r\n" +
                                              "\r\n"
                                              ">>>>>>>Files that have been added\r\n"
                                              "C:\\windows\\new.txt\r\n"
                                              "C:\\windows\\sub\\deep\\new2.txt\r\n"
                                              "\r\n"
                                              ">>>>>>>Files that have been modified\r\n"
                                              "C:\\windows\\grow.dll\r\n"
                                              "1 bytes was replaced with 5 bytes\r\n"
                                              "*** Replaced with older file***\r\n"
                                              "C:\\windows\\older.exe\r\n"
                                              "2026-03-10 12:00:00 Replaced with older file 2026-03-07 12:00:00\r\n"
                                              "C:\\windows\\sub\\touched.ini\r\n"
                                              "1 bytes was replaced with 1 bytes\r\n"
                                              "\r\n"
                                              "\r\n"
                                              ">>>>>>>Files that have been deleted\r\n"
                                              "C:\\windows\\gone.txt\r\n");
    EXPECT_EQ(outcome.Added, 2u);
    // older.exe counts once among the three, though it brings its own marker line.
    EXPECT_EQ(outcome.Modifed, 3u);
    EXPECT_EQ(outcome.Deleted, 1u);
    // The file log is gone once the comparison has finished.
    EXPECT_FALSE(fs::exists(m_files.fileLog()));
    EXPECT_EQ(m_view.shown.back().activity, "Building report");
}

TEST_F(SnapshotRunTest, AnUnchangedTreeHasNoChanges)
{
    m_windows.file("a.txt", "x", m_day);
    m_windows.file("b/c.txt", "x", m_day);
    const ReportOutcome outcome = comparison(baseline());
    EXPECT_TRUE(outcome.noChanges());
    // With no changes no report file is written.
    EXPECT_FALSE(fs::exists(m_files.report()));
    EXPECT_FALSE(fs::exists(m_files.fileLog()));
}

// Thousands of files go through the log's helper thread in several batches; the report must be
// the one the walk's own order gives.
TEST_F(SnapshotRunTest, ManyFilesKeepTheWalksOrder)
{
    for (int i = 0; i < 4500; ++i)
        m_windows.file("stay/" + std::to_string(i), "x", m_day);
    for (int i = 0; i < 3000; ++i)
        m_windows.file("leave/" + std::to_string(i), "x", m_day);
    const BaselineOutcome base = baseline();
    EXPECT_EQ(base.Total, 7500u);

    fs::remove_all(m_windows / "leave");
    for (int i = 0; i < 5000; ++i)
        m_windows.file("arrive/" + std::to_string(i % 7) + "/" + std::to_string(i));
    const ReportOutcome outcome = comparison(base);
    EXPECT_EQ(outcome.Added, 5000u);
    EXPECT_EQ(outcome.Modifed, 0u);
    EXPECT_EQ(outcome.Deleted, 3000u);

    WalkRecorder recorder;
    WalkCounters counters;
    // The expected order of added names comes from walking the arrive folder itself, so the test
    // does not assume any directory listing order.
    DirectoryWalk(recorder, recorder, counters).walk({m_windows / "arrive", "C:\\windows\\arrive"});
    std::string added;
    for (const std::string& name : recorder.names())
        added += name + "\r\n";
    std::vector<std::string> gone;
    for (int i = 0; i < 3000; ++i)
        gone.push_back("C:\\windows\\leave\\" + std::to_string(i));
    // Deleted names are expected in sorted string order, so leave\10 comes before leave\2.
    std::sort(gone.begin(), gone.end());
    std::string deleted;
    for (const std::string& name : gone)
        deleted += name + "\r\n";
    // With nothing modified the report has no modified section at all, only added and deleted.
    EXPECT_EQ(readFile(m_files.report()), "   Report as of " + base.Date + " " + base.Time +
                                              "\r\n\r\n>>>>>>>Files that have been added\r\n" + added +
                                              "\r\n\r\n>>>>>>>Files that have been deleted\r\n" + deleted);
}

TEST_F(SnapshotRunTest, ProgressTextsFollowTheDrives)
{
    TempFolder drive2;
    drive2.file("x");
    m_windows.file("y");
    m_plan = {
        Scope::AllDrives, "C:\\windows", {{{m_windows.path(), "C:\\"}, "c: [os]"}, {{drive2.path(), "D:\\"}, "d:"}}, {}, nullptr};
    EXPECT_EQ(baseline().Total, 2u);
    std::vector<std::string> activities;
    for (const ShownStatus& status : m_view.shown) {
        // Consecutive repeats are dropped, so each drive's activity appears once per run of
        // statuses.
        if (activities.empty() || activities.back() != status.activity)
            activities.push_back(status.activity);
    }
    // The drive labels are upper-cased in the activity text: "c: [os]" becomes "C: [OS]".
    EXPECT_EQ(activities, (std::vector<std::string>{"Reading and logging files on drive C: [OS]",
                                                    "Reading and logging files on drive D:"}));
}

TEST_F(SnapshotRunTest, EachDrivesWholeCountIsShownWhenItsWalkIsDone)
{
    for (int i = 0; i < 100; ++i)
        m_windows.file("f/" + std::to_string(i));
    EXPECT_EQ(baseline().Total, 100u);
    ASSERT_FALSE(m_view.shown.empty());
    // The last status carries the drive's whole count once its walk has ended, 100 here.
    EXPECT_EQ(m_view.shown.back().countLine, "Logged 100 files in C:\\windows");
    EXPECT_EQ(m_view.shown.back().FileCount, 100u);
}

TEST_F(SnapshotRunTest, MissingFilesAreReported)
{
    fs::remove(m_files.logTemplate());
    auto base = runBaseline(m_files, m_plan, m_view);
    ASSERT_FALSE(base);
    // Without the template the baseline fails and names the missing Log.dat.
    EXPECT_EQ(base.error().message, "The file Log.dat is missing");

    auto compared = runComparison(m_files, m_plan, "d", "t", m_view);
    ASSERT_FALSE(compared);
    // With no baseline log present, the comparison's error names the file log's path.
    EXPECT_EQ(compared.error().file, m_files.fileLog().string());
}

// Ending the program in a yield abandons the run: no crash, the helper thread is stopped, and
// the half-written log is what the next window load throws away.
TEST_F(SnapshotRunTest, AYieldThatEndsTheProgramAbandonsTheRun)
{
    for (int i = 0; i < 6000; ++i)
        m_windows.file("f/" + std::to_string(i));
    // 6000 files make the run yield often enough to reach yield 20.
    m_view.throwAtYield = 20;
    EXPECT_THROW((void)runBaseline(m_files, m_plan, m_view), std::runtime_error);
    // The abandoned baseline leaves its partial file log on disk.
    EXPECT_TRUE(fs::exists(m_files.fileLog()));

    // A fresh view clears throwAtYield, so this baseline completes.
    m_view = RecordingView();
    const BaselineOutcome base = baseline();
    m_view = RecordingView();
    m_view.throwAtYield = 20;
    EXPECT_THROW((void)runComparison(m_files, m_plan, base.Date, base.Time, m_view), std::runtime_error);
    // A comparison that is abandoned writes no report.
    EXPECT_FALSE(fs::exists(m_files.report()));
}

} // namespace

namespace {

// A view that kills its process at the n-th yield, as a power cut or `kill -9` would end a run,
// once the log's helper thread has begun to change the log (its journal is there), however busy
// the machine is.
class KillingView final : public SnapshotView {
  public:
    KillingView(std::size_t at, fs::path journal) : m_at(at), m_journal(std::move(journal)) {}
    // Yields before the m_at-th return at once; from then on, up to 1000 waits of 10 ms each give
    // the journal about ten seconds to appear.
    void Yield(const SnapshotStatus&) override
    {
        if (++m_yields < m_at)
            return;
        for (int wait = 0; wait < 1000 && !fs::exists(m_journal); ++wait)
            usleep(10'000);
        // _exit runs no destructors or exit handlers, so the files are left as a sudden end would
        // leave them.
        _exit(0);
    }

  private:
    std::size_t m_at;
    fs::path m_journal;
    std::size_t m_yields = 0;
};

// A comparison killed midway leaves the engine's journal of the old log behind; a new baseline
// must not have it played back into its fresh log.
TEST_F(SnapshotRunTest, AKilledRunDoesNotSpoilTheNextOne)
{
    for (int i = 0; i < 8000; ++i)
        m_windows.file("f/" + std::to_string(i), "x", m_day);
    // The kill happens in a forked child, so only the child dies while the parent keeps the shared
    // folders to inspect.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordingView quiet;
        const auto base = runBaseline(m_files, m_plan, quiet);
        KillingView killing(100, m_files.fileLogJournal());
        if (base.ok())
            (void)runComparison(m_files, m_plan, base->Date, base->Time, killing);
        // Reached only when the baseline failed or the comparison returned without being killed;
        // the parent requires exit status 0.
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The killed comparison must have left the engine's journal behind.
    ASSERT_TRUE(fs::exists(m_files.fileLogJournal()));
    fs::remove(m_files.fileLog()); // what the next window load does with a log left by a cut run

    // One added file makes the new baseline count 8001, which shows a fresh walk; the comparison
    // then finding no changes shows nothing from the old journal entered the new log.
    m_windows.file("f/new");
    const BaselineOutcome base = baseline();
    EXPECT_EQ(base.Total, 8001u);
    EXPECT_TRUE(comparison(base).noChanges());
}

} // namespace
