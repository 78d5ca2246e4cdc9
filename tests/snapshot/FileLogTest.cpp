/*
 * Exercises the file log as a store of rows keyed by file name. A template file is created,
 * opened, filled and read back, and rows come back in byte order of their names. Writes reach the
 * file only through close. A lookup positions the log on one row, which currentRow reads and
 * deleteCurrentRow removes. Open refuses missing, foreign or unwritable files with a message and
 * the file's path. openFresh gives each test an empty log made from the template.
 */
#include "snapshot/FileLog.h"

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <vector>

using namespace kestrova::snapshot;
using namespace kestrova::testing;

namespace {

struct Row {
    std::string FileName;
    std::string FileDate;
    std::int64_t FileSize;
    bool operator==(const Row&) const = default;
};

// Visits every row through forEachRow and copies each view's fields into owned strings.
std::vector<Row> rowsOf(FileLog& log)
{
    std::vector<Row> rows;
    EXPECT_TRUE(log.forEachRow([&](const LogRowView& row) {
        rows.push_back({std::string(row.FileName), std::string(row.FileDate), row.FileSize});
    }));
    return rows;
}

class FileLogTest : public ::testing::Test {
  protected:
    FileLog openFresh()
    {
        EXPECT_TRUE(FileLog::createTemplate(m_path));
        auto log = FileLog::open(m_path);
        if (!log)
            throw std::runtime_error(log.error().describe());
        // The open log is moved out to the caller; a failed open throws instead, ending the test
        // with the reason.
        return std::move(log.value());
    }

    TempFolder m_folder;
    std::filesystem::path m_path = m_folder / "FileLog.dat";
};

TEST_F(FileLogTest, KeepsRowsInFileNameOrderAcrossClose)
{
    FileLog log = openFresh();
    ASSERT_TRUE(log.addRow("C:\\windows\\b.dll", "2026-01-02 03:04:05", 20));
    ASSERT_TRUE(log.addRow("C:\\windows\\a.dll", "2026-01-01 00:00:00", 10));
    // Upper-case W sorts before lower-case w, so this row is read back first although it was added
    // last.
    ASSERT_TRUE(log.addRow("C:\\Windows\\c.dll", "", 0));
    // The same FileName again leaves the first row as it was.
    ASSERT_TRUE(log.addRow("C:\\windows\\a.dll", "2030-01-01 00:00:00", 99));
    ASSERT_TRUE(log.close());

    auto reopened = FileLog::open(m_path);
    ASSERT_TRUE(reopened) << reopened.error().describe();
    EXPECT_EQ(reopened->rowCount().value(), 3);
    const std::vector<Row> expected = {
        {"C:\\Windows\\c.dll", "", 0},
        {"C:\\windows\\a.dll", "2026-01-01 00:00:00", 10},
        {"C:\\windows\\b.dll", "2026-01-02 03:04:05", 20},
    };
    EXPECT_EQ(rowsOf(*reopened), expected);
}

TEST_F(FileLogTest, LookUpIsExactAndDeleteRemovesTheRowFound)
{
    FileLog log = openFresh();
    ASSERT_TRUE(log.addRow("C:\\a\\x.txt", "2026-01-01 00:00:00", 5));
    ASSERT_TRUE(log.addRow("C:\\a\\x.txt2", "2026-01-01 00:00:00", 6));

    // A different case, a prefix, a trailing space and an empty name all miss, so the match does
    // no case folding, prefix matching or trimming.
    for (const char* missing : {"C:\\a\\X.TXT", "C:\\a\\x.tx", "C:\\a\\x.txt ", ""})
        EXPECT_FALSE(log.lookUp(missing).value()) << missing;

    ASSERT_TRUE(log.lookUp("C:\\a\\x.txt").value());
    // Reads the row at the position the successful lookUp left.
    const LogRowView row = log.currentRow();
    EXPECT_EQ(row.FileName, "C:\\a\\x.txt");
    EXPECT_EQ(row.FileDate, "2026-01-01 00:00:00");
    EXPECT_EQ(row.FileSize, 5);
    ASSERT_TRUE(log.deleteCurrentRow());

    EXPECT_FALSE(log.lookUp("C:\\a\\x.txt").value());
    EXPECT_EQ(rowsOf(log), (std::vector<Row>{{"C:\\a\\x.txt2", "2026-01-01 00:00:00", 6}}));
}

TEST_F(FileLogTest, WritesWithoutCloseAreNotKept)
{
    {
        FileLog log = openFresh();
        ASSERT_TRUE(log.addRow("C:\\kept-only-by-close", "", 1));
    }
    auto reopened = FileLog::open(m_path);
    ASSERT_TRUE(reopened);
    // The log went out of scope without close, so the reopened file holds none of its rows.
    EXPECT_EQ(reopened->rowCount().value(), 0);
}

TEST_F(FileLogTest, UnusableFilesAreReportedClearly)
{
    struct Case {
        std::optional<std::string> content; // nullopt: no file at all
        const char* message;
    };
    // A missing file fails at opening, 4096 bytes of x fail at reading, and an empty file opens as
    // a database that lacks the expected table.
    const Case cases[] = {
        {std::nullopt, "cannot open the file log: unable to open database file"},
        {std::string(4096, 'x'), "cannot read the file log: file is not a database"},
        {"", "the file log is not usable: no such table: Table1"}, // an empty file is an empty database
    };
    for (const Case& c : cases) {
        std::filesystem::remove(m_path);
        if (c.content)
            m_folder.file("FileLog.dat", *c.content);
        auto log = FileLog::open(m_path);
        ASSERT_FALSE(log) << c.message;
        EXPECT_EQ(log.error().message, c.message);
        // Every refusal names the file it concerns.
        EXPECT_EQ(log.error().file, m_path.string());
    }
}

// A run writes the log from its first file on: a log that cannot be written is refused when it
// is opened, not once the walk is under way. Run as another user when the tests run as root.
TEST_F(FileLogTest, ALogThatCannotBeWrittenIsRefusedWhenOpened)
{
    ASSERT_TRUE(openFresh().close());
    // Root is not bound by permission bits, so the folder and file are given to kUnprivilegedId
    // first.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(m_folder.path().c_str(), kUnprivilegedId, kUnprivilegedId), 0);
        ASSERT_EQ(::chown(m_path.c_str(), kUnprivilegedId, kUnprivilegedId), 0);
    }
    const auto refused = [&](const char* message) {
        auto log = FileLog::open(m_path);
        ASSERT_FALSE(log) << message;
        EXPECT_EQ(log.error().file, m_path.string());
        EXPECT_EQ(log.error().message, message);
    };
    // In the child, the first refusal comes from a read-only file, and the second from a writable
    // file in a folder without write permission.
    EXPECT_TRUE(passesInChildProcess([&] {
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_read);
        refused("the file log cannot be written: the file is read-only");
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::filesystem::permissions(m_folder.path(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        refused("the file log cannot be written: its folder is not writable: Permission denied");
    }));
}

TEST_F(FileLogTest, TemplateReplacesAnOldLogWhole)
{
    {
        FileLog log = openFresh();
        ASSERT_TRUE(log.addRow("C:\\old", "", 1));
        ASSERT_TRUE(log.close());
    }
    // createTemplate over an existing log leaves an empty log in its place, without the old row.
    ASSERT_TRUE(FileLog::createTemplate(m_path));
    auto log = FileLog::open(m_path);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->rowCount().value(), 0);
    // Nothing of the writing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.path()), {}), 1);
}

} // namespace
