// The file log: the snapshot's memory of the file system between its two runs, one row per file
// (FileName, FileDate, FileSize) in an SQLite database.
//
// Table1 is a WITHOUT ROWID table keyed by FileName: one B-tree serves the exact look-up and the
// listing in FileName order, which makes both inserting and removing rows markedly cheaper than
// a table with a separate index. The log is filled and emptied in bulk by one run at a time, so
// writes are gathered into one transaction that close() commits, with no syncing on the way:
// a log cut short by an interruption is thrown away by the next run in any case.
//
// A FileLog is used by one thread at a time.
#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kestrova::snapshot {

// One row as read from the log; its views stay valid until the log's next operation.
struct LogRowView {
    std::string_view FileName;
    std::string_view FileDate;
    std::int64_t FileSize = 0;
};

class FileLog {
  public:
    // Writes an empty log with the file log's schema to `path` (the template "Log.dat").
    static platform::Status createTemplate(const std::filesystem::path& path);
    // Opens an existing log; a missing, unreadable, unwritable or foreign file is an error that
    // says so.
    static platform::Result<FileLog> open(const std::filesystem::path& path);

    FileLog(FileLog&& other) noexcept;
    FileLog& operator=(FileLog&& other) noexcept;
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;
    // Without close(), writes since the last close are rolled back.
    ~FileLog();

    // A row whose FileName is already there is left as it was.
    platform::Status addRow(std::string_view FileName, std::string_view FileDate, std::int64_t FileSize);
    // Makes the row whose FileName equals `FileName` exactly the current row. false when there is
    // none (the log row is missing); the current row is then undefined.
    platform::Result<bool> lookUp(std::string_view FileName);
    // The current row's fields.
    LogRowView currentRow() const;
    // Removes the row found by the last successful lookUp.
    platform::Status deleteCurrentRow();
    platform::Result<std::int64_t> rowCount();
    // Every row, in FileName order.
    platform::Status forEachRow(const std::function<void(const LogRowView&)>& visit);
    // Commits what was written and closes the database.
    platform::Status close();

  private:
    FileLog(sqlite3* db, std::filesystem::path path);
    platform::Status prepare();
    platform::Status beginWriting();
    platform::Status failure(std::string_view what) const;
    void release();

    sqlite3* m_db = nullptr;
    std::filesystem::path m_path;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    std::string m_currentKey;
    bool m_writing = false;
};

} // namespace kestrova::snapshot
