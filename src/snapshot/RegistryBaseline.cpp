#include "snapshot/RegistryBaseline.h"

#include "platform/machine/AtomicFile.h"
#include "snapshot/RegistryTree.h"

#include <sqlite3.h>
#include <utility>
#include <vector>

namespace kestrova::snapshot {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

constexpr const char* kSchema = "CREATE TABLE Baseline (Machine TEXT NOT NULL);"
                                "CREATE TABLE Entries (Depth INTEGER, Name BLOB NOT NULL, Type INTEGER NOT NULL,"
                                " Data BLOB)";

int bindBlob(sqlite3_stmt* statement, int parameter, const void* bytes, std::size_t size)
{
    // An empty blob is still a blob, not NULL: the data of an empty value is kept as such.
    static const char kNothing = 0;
    return sqlite3_bind_blob64(statement, parameter, size ? bytes : &kNothing, size, SQLITE_STATIC);
}

// Writes the rows of one baseline into a fresh database.
class BaselineWriter {
  public:
    explicit BaselineWriter(sqlite3* db) : m_db(db) {}
    BaselineWriter(const BaselineWriter&) = delete;
    BaselineWriter& operator=(const BaselineWriter&) = delete;
    ~BaselineWriter() { sqlite3_finalize(m_insert); }

    Status begin(const std::string& machine)
    {
        if (sqlite3_exec(m_db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr) !=
                SQLITE_OK ||
            sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(m_db, "INSERT INTO Entries (Depth, Name, Type, Data) VALUES (?, ?, ?, ?)", -1,
                               &m_insert, nullptr) != SQLITE_OK)
            return failure();
        sqlite3_stmt* identity = nullptr;
        const bool stored =
            sqlite3_prepare_v2(m_db, "INSERT INTO Baseline (Machine) VALUES (?)", -1, &identity, nullptr) ==
                SQLITE_OK &&
            sqlite3_bind_text(identity, 1, machine.data(), static_cast<int>(machine.size()), SQLITE_STATIC) ==
                SQLITE_OK &&
            sqlite3_step(identity) == SQLITE_DONE;
        sqlite3_finalize(identity);
        return stored ? Status() : failure();
    }

    Status key(int depth, const std::string& name, bool isLink)
    {
        sqlite3_bind_int(m_insert, 1, depth);
        bindBlob(m_insert, 2, name.data(), name.size());
        sqlite3_bind_int(m_insert, 3, isLink ? 1 : 0);
        sqlite3_bind_null(m_insert, 4);
        return step();
    }

    Status value(const NamedValue& value)
    {
        sqlite3_bind_null(m_insert, 1);
        bindBlob(m_insert, 2, value.name.data(), value.name.size());
        sqlite3_bind_int64(m_insert, 3, value.value.type);
        bindBlob(m_insert, 4, value.value.data.data(), value.value.data.size());
        return step();
    }

    Status commit()
    {
        return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? Status() : failure();
    }

  private:
    Status step()
    {
        const int stepped = sqlite3_step(m_insert);
        sqlite3_reset(m_insert);
        return stepped == SQLITE_DONE ? Status() : failure();
    }
    Status failure() const { return Error{std::string("cannot write the registry baseline: ") + sqlite3_errmsg(m_db)}; }

    sqlite3* m_db;
    sqlite3_stmt* m_insert = nullptr;
};

Status recordKey(BaselineWriter& writer, const TreeKey& key, int depth, const std::string& name)
{
    if (Status written = writer.key(depth, name, key.isLink()); !written)
        return written;
    std::vector<NamedValue> values;
    if (Status read = key.values(values); !read)
        return read;
    for (const NamedValue& value : values) {
        if (Status written = writer.value(value); !written)
            return written;
    }
    std::vector<std::string> names;
    if (Status listed = key.subkeyNames(names); !listed)
        return listed;
    for (const std::string& child : names) {
        if (auto subkey = key.openChild(child)) {
            if (Status recorded = recordKey(writer, *subkey, depth + 1, child); !recorded)
                return recorded;
        }
    }
    return {};
}

Status recordInto(sqlite3* db, platform::Registry& registry)
{
    BaselineWriter writer(db);
    if (Status begun = writer.begin(machineIdentity(registry)); !begun)
        return begun;
    for (const RegistryRoot& root : registryRoots()) {
        if (auto key = TreeKey::openRoot(registry, root)) {
            if (Status recorded = recordKey(writer, *key, 0, std::string(root.path)); !recorded)
                return recorded;
        }
    }
    return writer.commit();
}

std::string columnBytes(sqlite3_stmt* statement, int column)
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

} // namespace

Status recordRegistryBaseline(platform::Registry& registry, const std::filesystem::path& path)
{
    auto file = platform::AtomicFile::create(path);
    if (!file)
        return file.error();
    sqlite3* db = nullptr;
    Status recorded;
    if (sqlite3_open_v2(file->temporaryPath().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        recorded = Error{std::string("cannot write the registry baseline: ") + (db ? sqlite3_errmsg(db) : "no memory"),
                         path.string()};
    else
        recorded = recordInto(db, registry);
    sqlite3_close_v2(db);
    if (!recorded)
        return recorded;
    return file->commit();
}

BaselineReader::BaselineReader(sqlite3* db, std::filesystem::path path) : m_db(db), m_path(std::move(path)) {}

BaselineReader::BaselineReader(BaselineReader&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_rows(std::exchange(other.m_rows, nullptr)),
      m_path(std::move(other.m_path)), m_row(std::move(other.m_row)), m_atEnd(std::exchange(other.m_atEnd, true)),
      m_status(std::move(other.m_status))
{
}

BaselineReader::~BaselineReader()
{
    sqlite3_finalize(m_rows);
    sqlite3_close_v2(m_db);
}

Result<BaselineReader> BaselineReader::open(const std::filesystem::path& path, const std::string& machine)
{
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    BaselineReader reader(db, path);
    const auto damaged = [&] {
        return Error{std::string("the registry baseline is damaged or is not one: ") +
                         (db ? sqlite3_errmsg(db) : "no memory"),
                     path.string()};
    };
    if (opened != SQLITE_OK)
        return damaged();
    sqlite3_stmt* identity = nullptr;
    const bool identified =
        sqlite3_prepare_v2(db, "SELECT Machine FROM Baseline", -1, &identity, nullptr) == SQLITE_OK &&
        sqlite3_step(identity) == SQLITE_ROW;
    const std::string recordedOn = identified ? columnBytes(identity, 0) : std::string();
    sqlite3_finalize(identity);
    if (!identified)
        return damaged();
    if (recordedOn != machine)
        return Error{"the registry baseline was taken on another machine", path.string()};
    if (sqlite3_prepare_v2(db, "SELECT Depth, Name, Type, Data FROM Entries ORDER BY rowid", -1, &reader.m_rows,
                           nullptr) != SQLITE_OK)
        return damaged();
    reader.m_atEnd = false;
    reader.advance();
    if (!reader.m_status)
        return reader.m_status.error();
    return reader;
}

void BaselineReader::advance()
{
    if (m_atEnd)
        return;
    const int stepped = sqlite3_step(m_rows);
    if (stepped != SQLITE_ROW) {
        m_atEnd = true;
        if (stepped != SQLITE_DONE)
            m_status = Error{std::string("the registry baseline is damaged: ") + sqlite3_errmsg(m_db), m_path.string()};
        return;
    }
    m_row.isKey = sqlite3_column_type(m_rows, 0) != SQLITE_NULL;
    m_row.name = columnBytes(m_rows, 1);
    if (m_row.isKey) {
        m_row.depth = sqlite3_column_int(m_rows, 0);
        m_row.isLink = sqlite3_column_int(m_rows, 2) != 0;
        m_row.value = {};
        return;
    }
    m_row.value.type = static_cast<std::uint32_t>(sqlite3_column_int64(m_rows, 2));
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_rows, 3));
    m_row.value.data.clear();
    if (data)
        m_row.value.data.assign(data, data + sqlite3_column_bytes(m_rows, 3));
}

} // namespace kestrova::snapshot
