/*
 * Wraps one SQLite database as the file log. open() checks the file and prepares long-lived
 * insert, look-up and delete statements, and the first write opens the single transaction that
 * close() commits. lookUp leaves its select on the found row, currentRow reads that row, and
 * deleteCurrentRow resets the select and deletes by the key lookUp kept, so for one file they run
 * in that order. release() frees everything for the destructor, move assignment and close().
 */
#include "snapshot/FileLog.h"

#include "platform/machine/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

namespace kestrova::snapshot {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

// FileName has no COLLATE clause, so look-ups and ordering compare bytes, and names that differ
// only in case are separate rows.
constexpr const char* kSchema = "CREATE TABLE Table1 (FileName TEXT NOT NULL, FileDate TEXT, FileSize INTEGER,"
                                " CONSTRAINT FileName PRIMARY KEY (FileName)) WITHOUT ROWID";

std::string_view columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // The text is fetched before its length, and a NULL column gives an empty view rather than a
    // null pointer.
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string_view();
}

int bindText(sqlite3_stmt* statement, int parameter, std::string_view text)
{
    // With SQLITE_STATIC the bytes are not copied and must stay valid until the statement has
    // stepped, which is why lookUp binds its own copy of the key.
    return sqlite3_bind_text(statement, parameter, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// A run writes the log from its first file on, and the engine keeps its journal beside the log:
// both must be writable, or the run would fail only once the walk is under way.
Status checkWritable(sqlite3* db, const std::filesystem::path& path)
{
    // A bare name such as Log.dat has no parent, so the current folder is the one checked.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0)
        return Error{std::string("the file log cannot be written: its folder is not writable: ") + std::strerror(errno),
                     path.string()};
    if (sqlite3_db_readonly(db, "main") == 1)
        return Error{"the file log cannot be written: the file is read-only", path.string()};
    return {};
}

} // namespace

FileLog::FileLog(sqlite3* db, std::filesystem::path path) : m_db(db), m_path(std::move(path)) {}

FileLog::FileLog(FileLog&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_path(std::move(other.m_path)),
      m_insert(std::exchange(other.m_insert, nullptr)), m_select(std::exchange(other.m_select, nullptr)),
      m_delete(std::exchange(other.m_delete, nullptr)), m_currentKey(std::move(other.m_currentKey)),
      m_writing(std::exchange(other.m_writing, false))
{
}

FileLog& FileLog::operator=(FileLog&& other) noexcept
{
    if (this != &other) {
        release();
        m_db = std::exchange(other.m_db, nullptr);
        m_path = std::move(other.m_path);
        m_insert = std::exchange(other.m_insert, nullptr);
        m_select = std::exchange(other.m_select, nullptr);
        m_delete = std::exchange(other.m_delete, nullptr);
        m_currentKey = std::move(other.m_currentKey);
        m_writing = std::exchange(other.m_writing, false);
    }
    return *this;
}

FileLog::~FileLog()
{
    release();
}

void FileLog::release()
{
    // The statements are finalized before the database is closed, and closing rolls back any
    // transaction still open.
    sqlite3_finalize(m_insert);
    sqlite3_finalize(m_select);
    sqlite3_finalize(m_delete);
    m_insert = m_select = m_delete = nullptr;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_writing = false;
}

Status FileLog::failure(std::string_view what) const
{
    // The message comes from the handle's last error, so this must run before the handle is
    // released.
    return Error{std::string(what) + ": " + sqlite3_errmsg(m_db), m_path.string()};
}

Status FileLog::createTemplate(const std::filesystem::path& path)
{
    auto file = platform::AtomicFile::create(path);
    if (!file)
        return file.error();
    sqlite3* db = nullptr;
    // The flags leave out SQLITE_OPEN_CREATE, so the open fails unless a file is already at the
    // temporary path.
    const int opened = sqlite3_open_v2(file->temporaryPath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const bool created = opened == SQLITE_OK && sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    // The reason is read before the handle is closed; db stays null only when SQLite could not
    // allocate one.
    const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    if (!created)
        return Error{"cannot create the file log template: " + reason, path.string()};
    return file->commit();
}

Result<FileLog> FileLog::open(const std::filesystem::path& path)
{
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The log owns db from here on, so every early return below closes it through the destructor.
    FileLog log(db, path);
    if (opened != SQLITE_OK)
        return log.failure("cannot open the file log").error();
    // The first statement reads the header: a file that is not a database fails here. The run
    // owns the log, so it takes the file's lock once instead of once per look-up.
    if (sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
        return log.failure("cannot read the file log").error();
    if (Status writable = checkWritable(db, path); !writable)
        return writable.error();
    if (Status prepared = log.prepare(); !prepared)
        return prepared.error();
    return log;
}

Status FileLog::prepare()
{
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {"INSERT OR IGNORE INTO Table1 (FileName, FileDate, FileSize) VALUES (?, ?, ?)", &m_insert},
        {"SELECT FileName, FileDate, FileSize FROM Table1 WHERE FileName = ?", &m_select},
        {"DELETE FROM Table1 WHERE FileName = ?", &m_delete},
    };
    for (const auto& [sql, statement] : statements) {
        // On a failure the statements already prepared stay in their members, and release()
        // finalizes them.
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK)
            return failure("the file log is not usable");
    }
    return {};
}

Status FileLog::beginWriting()
{
    // Every write after the first joins the transaction already open.
    if (m_writing)
        return {};
    if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure("cannot write the file log");
    m_writing = true;
    return {};
}

Status FileLog::addRow(std::string_view FileName, std::string_view FileDate, std::int64_t FileSize)
{
    if (Status begun = beginWriting(); !begun)
        return begun;
    bindText(m_insert, 1, FileName);
    bindText(m_insert, 2, FileDate);
    sqlite3_bind_int64(m_insert, 3, FileSize);
    const int stepped = sqlite3_step(m_insert);
    // The statement is reset before the result is checked, so it is ready for the next row either
    // way; OR IGNORE makes a duplicate FileName succeed without changing anything.
    sqlite3_reset(m_insert);
    if (stepped != SQLITE_DONE)
        return failure("cannot add to the file log");
    return {};
}

Result<bool> FileLog::lookUp(std::string_view FileName)
{
    // A previous successful look-up leaves the select on its row, so the select is reset before
    // the new key is bound.
    sqlite3_reset(m_select);
    // The key outlives the statement's use of it, so it can be bound without a copy by SQLite.
    m_currentKey.assign(FileName);
    bindText(m_select, 1, m_currentKey);
    const int stepped = sqlite3_step(m_select);
    // On a match the select is not reset, so currentRow can read that row's columns in place.
    if (stepped == SQLITE_ROW)
        return true;
    sqlite3_reset(m_select);
    if (stepped != SQLITE_DONE)
        return failure("cannot read the file log").error();
    return false;
}

LogRowView FileLog::currentRow() const
{
    // Meaningful only between a lookUp that returned true and the next reset of the select; the
    // views point into SQLite's memory for that row.
    return {columnText(m_select, 0), columnText(m_select, 1), sqlite3_column_int64(m_select, 2)};
}

Status FileLog::deleteCurrentRow()
{
    // The reset releases the look-up's hold on the row before it is removed, and ends any view
    // from currentRow.
    sqlite3_reset(m_select);
    if (Status begun = beginWriting(); !begun)
        return begun;
    // The key is bound from m_currentKey because the select, now reset, no longer holds it.
    bindText(m_delete, 1, m_currentKey);
    const int stepped = sqlite3_step(m_delete);
    sqlite3_reset(m_delete);
    if (stepped != SQLITE_DONE)
        return failure("cannot remove from the file log");
    return {};
}

Result<std::int64_t> FileLog::rowCount()
{
    sqlite3_stmt* count = nullptr;
    // count(*) is never negative, so a -1 still here means the prepare or the step failed.
    std::int64_t rows = -1;
    if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM Table1", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        rows = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    if (rows < 0)
        return failure("cannot read the file log").error();
    return rows;
}

Status FileLog::forEachRow(const std::function<void(const LogRowView&)>& visit)
{
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT FileName, FileDate, FileSize FROM Table1 ORDER BY FileName", -1, &rows,
                           nullptr) != SQLITE_OK)
        return failure("cannot read the file log");
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(rows)) == SQLITE_ROW)
        visit({columnText(rows, 0), columnText(rows, 1), sqlite3_column_int64(rows, 2)});
    sqlite3_finalize(rows);
    if (stepped != SQLITE_DONE)
        return failure("cannot read the file log");
    return {};
}

Status FileLog::close()
{
    // The reset leaves no statement sitting on a row when the transaction commits.
    sqlite3_reset(m_select);
    if (m_writing && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The error text is taken before release() closes the handle; that close then rolls the
        // transaction back.
        Status failed = failure("cannot save the file log");
        release();
        return failed;
    }
    m_writing = false;
    release();
    return {};
}

} // namespace kestrova::snapshot
