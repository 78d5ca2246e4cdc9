/*
 * Drives FileComparison against a file log that holds one row for kLogged and reads back what it
 * wrote to the change log. Each compare call starts a fresh change log, runs CompareFile once,
 * closes the writer and then collects the records with forEachChange, so each case sees only its
 * own records. The counters are shared across calls, so the table test measures Modifed as a
 * difference taken around each case.
 */
#include "snapshot/FileComparison.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kestrova::snapshot;
using kestrova::testing::TempFolder;

namespace {

// One change-log record cut down to the fields the tests compare; the defaulted == and the <<
// below let gtest compare and print lists of them.
struct Record {
    ChangeKind kind;
    std::string FileName;
    std::string detail;
    bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Record& record)
{
    return out << static_cast<int>(record.kind) << " " << record.FileName << " | " << record.detail;
}

class FileComparisonTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(FileLog::createTemplate(m_logPath));
        auto log = FileLog::open(m_logPath);
        ASSERT_TRUE(log);
        m_log.emplace(std::move(log.value()));
        ASSERT_TRUE(m_log->addRow(kLogged, "2026-03-10 12:00:00", 100));
    }

    // Compares the logged file as found now; what the change log then holds.
    std::vector<Record> compare(std::string_view name, std::string_view date, std::int64_t size)
    {
        // A comparison with nothing to report can leave no change file, which the exists check
        // below allows for. Removing the file first keeps an earlier call's records out.
        std::filesystem::remove(m_changePath);
        ChangeLogWriter writer(m_changePath);
        FileComparison comparison(*m_log, writer, m_counters);
        EXPECT_TRUE(comparison.CompareFile(name, date, size));
        EXPECT_TRUE(writer.close());
        std::vector<Record> records;
        if (std::filesystem::exists(m_changePath)) {
            EXPECT_TRUE(forEachChange(m_changePath, [&](const ChangeRecord& record) {
                records.push_back({record.kind, record.FileName, record.detail});
            }));
        }
        return records;
    }

    static constexpr const char* kLogged = "C:\\windows\\logged.dll";
    TempFolder m_folder;
    std::filesystem::path m_logPath = m_folder / "FileLog.dat";
    std::filesystem::path m_changePath = m_folder / "Snapshot.log";
    std::optional<FileLog> m_log;
    ChangeCounters m_counters;
};

TEST_F(FileComparisonTest, ClassifiesAFileAgainstItsRow)
{
    struct Case {
        const char* what;
        const char* date;
        std::int64_t size;
        std::vector<Record> records;
    };
    const std::string sizeLine = "100 bytes was replaced with 120 bytes";
    // A later date counts as Modified even at the same size, and an earlier time on the same day
    // is not treated as older. Only an earlier calendar day is reported as Old, judged year first:
    // 2025-12-31 is older than 2026-03-10. An empty date also falls to Modified.
    const Case cases[] = {
        {"unchanged", "2026-03-10 12:00:00", 100, {}},
        {"size only", "2026-03-10 12:00:00", 120, {{ChangeKind::Modified, kLogged, sizeLine}}},
        {"newer date",
         "2026-03-11 08:00:00",
         100,
         {{ChangeKind::Modified, kLogged, "100 bytes was replaced with 100 bytes"}}},
        {"earlier time, same day", "2026-03-10 06:00:00", 120, {{ChangeKind::Modified, kLogged, sizeLine}}},
        {"earlier day",
         "2026-03-09 23:59:59",
         100,
         {{ChangeKind::Old, kLogged, "2026-03-10 12:00:00 Replaced with older file 2026-03-09 23:59:59"}}},
        {"earlier year, later month",
         "2025-12-31 12:00:00",
         100,
         {{ChangeKind::Old, kLogged, "2026-03-10 12:00:00 Replaced with older file 2025-12-31 12:00:00"}}},
        {"date now unreadable", "", 100, {{ChangeKind::Modified, kLogged, "100 bytes was replaced with 100 bytes"}}},
    };
    for (const Case& c : cases) {
        // CompareFile removes the row it matches, so the row is added again before each case.
        ASSERT_TRUE(m_log->addRow(kLogged, "2026-03-10 12:00:00", 100));
        const std::uint64_t modifiedBefore = m_counters.Modifed;
        EXPECT_EQ(compare(kLogged, c.date, c.size), c.records) << c.what;
        // Each case expects at most one record, so every reported change, Old included, raises
        // Modifed by exactly one.
        EXPECT_EQ(m_counters.Modifed - modifiedBefore, c.records.size()) << c.what;
        // Every file that has a row has it removed, changed or not.
        EXPECT_FALSE(m_log->lookUp(kLogged).value()) << c.what;
    }
    EXPECT_EQ(m_counters.Added, 0u);
}

TEST_F(FileComparisonTest, AFileWithoutARowIsAddedAndRemovesNothing)
{
    // The lookup is exact, so the upper-case name misses the logged row: it is reported as Added
    // with no detail, and the logged row stays, leaving one row.
    EXPECT_EQ(compare("C:\\windows\\LOGGED.dll", "2026-03-10 12:00:00", 100),
              (std::vector<Record>{{ChangeKind::Added, "C:\\windows\\LOGGED.dll", ""}}));
    EXPECT_EQ(m_counters.Added, 1u);
    EXPECT_EQ(m_counters.Modifed, 0u);
    EXPECT_EQ(m_log->rowCount().value(), 1);
}

} // namespace
