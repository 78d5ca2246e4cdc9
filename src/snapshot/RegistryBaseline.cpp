/*
 * Records the registry into a fresh SQLite file and reads it back row by row.
 * recordRegistryBaseline writes to an atomic file's temporary path through BaselineWriter, which
 * the registry walk calls for each key, link and value; the rows go into chunk blobs inside one
 * transaction, and the file is committed only when all of it succeeded. BaselineReader::open
 * checks the machine identity and the format, then advance() decodes one row per call into m_row.
 * The row's name is copied out, but its data points into the current chunk.
 */
#include "snapshot/RegistryBaseline.h"

#include "platform/machine/AtomicFile.h"
#include "snapshot/RegistryTree.h"

#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova::snapshot {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

// The rows are packed into blobs of about kChunkBytes each, so that the database engine handles
// a few hundred rows for a registry of a million keys and values, not a million: it would cost
// several loads of the hives otherwise. In a chunk each row is a tag (a key, a link or a value)
// followed by variable-length numbers and byte strings:
//   key, link:  tag  depth  name-length name
//   value:      tag  name-length name  type  data-length data
// Names are kept as the registry stores them, in UTF-16LE, so that neither the walk nor the
// comparison converts them. The database's user version tells this format from earlier ones.
constexpr int kFormat = 2;
// The user_version written here must equal kFormat. Chunk is never set by the insert, so each blob
// takes the next rowid and ORDER BY Chunk reads the blobs back in the order written.
constexpr const char* kSchema = "PRAGMA user_version = 2;"
                                "CREATE TABLE Baseline (Machine TEXT NOT NULL);"
                                "CREATE TABLE Entries (Chunk INTEGER PRIMARY KEY, Bytes BLOB NOT NULL)";
// A chunk is flushed once it reaches 1048576 bytes, so it can end up larger than that by one row.
constexpr std::size_t kChunkBytes = 1 << 20;
enum Tag : char { KeyTag = 'k', LinkTag = 'l', ValueTag = 'v' };

void appendNumber(std::string& out, std::uint64_t number)
{
    // Seven bits per byte, lowest first, with the top bit set on every byte but the last. Example:
    // 300 becomes 0xAC then 0x02, and any number below 128 takes one byte.
    while (number >= 0x80) {
        out += static_cast<char>((number & 0x7F) | 0x80);
        number >>= 7;
    }
    out += static_cast<char>(number);
}

void appendBytes(std::string& out, const void* bytes, std::size_t size)
{
    // The length is in bytes, so a UTF-16 name of 3 units is stored as 6 followed by those 6
    // bytes.
    appendNumber(out, size);
    out.append(static_cast<const char*>(bytes), size);
}

// Reads what appendNumber and appendBytes wrote; false when the chunk ends first.
class ChunkReader {
  public:
    explicit ChunkReader(std::string_view bytes) : m_bytes(bytes) {}
    bool atEnd() const { return m_position == m_bytes.size(); }
    bool tag(char& tag)
    {
        if (atEnd())
            return false;
        tag = m_bytes[m_position++];
        return true;
    }
    bool number(std::uint64_t& number)
    {
        number = 0;
        // At most ten bytes are read; running out of chunk, or a tenth byte that still has its top
        // bit set, gives false.
        for (int shift = 0; shift < 64 && m_position < m_bytes.size(); shift += 7) {
            const auto byte = static_cast<unsigned char>(m_bytes[m_position++]);
            number |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (byte < 0x80)
                return true;
        }
        return false;
    }
    bool bytes(std::string_view& bytes)
    {
        std::uint64_t size = 0;
        // The size is compared with what remains rather than added to the position, so a huge
        // length cannot wrap around.
        if (!number(size) || size > m_bytes.size() - m_position)
            return false;
        bytes = m_bytes.substr(m_position, size);
        m_position += size;
        return true;
    }
    std::size_t position() const { return m_position; }
    void seek(std::size_t position) { m_position = position; }

  private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

// Writes the rows of one baseline into a fresh database, as the registry's walk shows them.
class BaselineWriter final : public platform::RegistryWalker {
  public:
    explicit BaselineWriter(sqlite3* db) : m_db(db) {}
    BaselineWriter(const BaselineWriter&) = delete;
    BaselineWriter& operator=(const BaselineWriter&) = delete;
    ~BaselineWriter() override { sqlite3_finalize(m_insert); }

    Status begin(const std::string& machine)
    {
        // The database is new and is either committed whole or thrown away, so it runs with no
        // journal and no syncing. The schema and every row go into the one transaction begun here.
        if (sqlite3_exec(m_db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr) !=
                SQLITE_OK ||
            sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(m_db, "INSERT INTO Entries (Bytes) VALUES (?)", -1, &m_insert, nullptr) != SQLITE_OK)
            return failure();
        sqlite3_stmt* identity = nullptr;
        const bool stored = sqlite3_prepare_v2(m_db, "INSERT INTO Baseline (Machine) VALUES (?)", -1, &identity,
                                               nullptr) == SQLITE_OK &&
                            sqlite3_bind_text(identity, 1, machine.data(), static_cast<int>(machine.size()),
                                              SQLITE_STATIC) == SQLITE_OK &&
                            sqlite3_step(identity) == SQLITE_DONE;
        sqlite3_finalize(identity);
        return stored ? Status() : failure();
    }

    bool enterKey(std::u16string_view name, int depth, bool isLink) override
    {
        m_chunk += isLink ? LinkTag : KeyTag;
        appendNumber(m_chunk, static_cast<std::uint64_t>(depth));
        appendBytes(m_chunk, name.data(), name.size() * sizeof(char16_t));
        flushWhenFull();
        return m_written.ok();
    }

    void value(std::u16string_view name, std::uint32_t type, std::span<const std::uint8_t> data) override
    {
        m_chunk += ValueTag;
        appendBytes(m_chunk, name.data(), name.size() * sizeof(char16_t));
        appendNumber(m_chunk, type);
        // Example: a value named Ab of type 3 with 4 data bytes is stored as v, 4, the name's 4
        // bytes, 3, 4, then the data.
        appendBytes(m_chunk, data.data(), data.size());
        flushWhenFull();
    }

    // Each key row carries its depth, so leaving a key writes nothing.
    void leaveKey() override {}

    Status commit()
    {
        flush();
        // After a failed write no COMMIT is tried; the open transaction is dropped when the caller
        // closes the database, and the file is not committed.
        if (!m_written)
            return m_written;
        return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? Status() : failure();
    }

  private:
    void flushWhenFull()
    {
        if (m_chunk.size() >= kChunkBytes)
            flush();
    }

    // A failure is kept, and the rows after it are dropped: the walk cannot be stopped midway,
    // and commit() reports it.
    void flush()
    {
        if (m_chunk.empty() || !m_written)
            return;
        // SQLITE_STATIC lets SQLite read the chunk in place, so the chunk is cleared only after
        // the step and the reset.
        sqlite3_bind_blob64(m_insert, 1, m_chunk.data(), m_chunk.size(), SQLITE_STATIC);
        const int stepped = sqlite3_step(m_insert);
        sqlite3_reset(m_insert);
        m_chunk.clear();
        // A failed chunk is cleared too, and its rows are lost; later flushes return early, so
        // m_written keeps the first failure.
        if (stepped != SQLITE_DONE)
            m_written = failure();
    }
    Status failure() const { return Error{std::string("cannot write the registry baseline: ") + sqlite3_errmsg(m_db)}; }

    sqlite3* m_db;
    sqlite3_stmt* m_insert = nullptr;
    std::string m_chunk;
    Status m_written;
};

Status recordInto(sqlite3* db, platform::Registry& registry)
{
    BaselineWriter writer(db);
    // The machine's identity is stored first, and open() later compares it with the reading
    // machine's.
    if (Status begun = writer.begin(machineIdentity(registry)); !begun)
        return begun;
    for (const RegistryRoot& root : registryRoots()) {
        // A failing walk returns here with the transaction uncommitted, and the writer's
        // destructor finalizes its statement.
        if (auto walked = walkRoot(registry, root, writer); !walked)
            return walked.error();
    }
    return writer.commit();
}

std::string columnBytes(sqlite3_stmt* statement, int column)
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                 : std::string();
}

int formatOf(sqlite3* db)
{
    sqlite3_stmt* version = nullptr;
    const bool read = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr) == SQLITE_OK &&
                      sqlite3_step(version) == SQLITE_ROW;
    const int format = read ? sqlite3_column_int(version, 0) : -1;
    sqlite3_finalize(version);
    return format;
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
    // The database is closed before the commit, so every write has reached the temporary file;
    // closing a null handle does nothing.
    sqlite3_close_v2(db);
    if (!recorded)
        return recorded;
    return file->commit();
}

BaselineReader::BaselineReader(sqlite3* db, std::filesystem::path path) : m_db(db), m_path(std::move(path)) {}

// The chunk view points into memory owned by the moved statement, so it stays valid in the new
// reader; the old reader is left at its end with null handles.
BaselineReader::BaselineReader(BaselineReader&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_rows(std::exchange(other.m_rows, nullptr)),
      m_path(std::move(other.m_path)), m_chunk(std::exchange(other.m_chunk, {})),
      m_position(std::exchange(other.m_position, 0)), m_row(std::move(other.m_row)),
      m_atEnd(std::exchange(other.m_atEnd, true)), m_status(std::move(other.m_status))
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
    // The reader owns db from here on, so each early return closes it through the destructor.
    BaselineReader reader(db, path);
    const auto damaged = [&] {
        return Error{std::string("the registry baseline is damaged or is not one: ") +
                         (db ? sqlite3_errmsg(db) : "no memory"),
                     path.string()};
    };
    if (opened != SQLITE_OK)
        return damaged();
    sqlite3_stmt* identity = nullptr;
    // Reading the Baseline table is the first access to the file, so a file that is not a
    // database, or has no such table, is reported as damaged.
    const bool identified =
        sqlite3_prepare_v2(db, "SELECT Machine FROM Baseline", -1, &identity, nullptr) == SQLITE_OK &&
        sqlite3_step(identity) == SQLITE_ROW;
    const std::string recordedOn = identified ? columnBytes(identity, 0) : std::string();
    sqlite3_finalize(identity);
    if (!identified)
        return damaged();
    // The format is checked before the machine, so a baseline of another format is reported as
    // such even when it was taken on another machine.
    if (formatOf(db) != kFormat)
        return Error{"the registry baseline was recorded by another version of the program", path.string()};
    if (recordedOn != machine)
        return Error{"the registry baseline was taken on another machine", path.string()};
    if (sqlite3_prepare_v2(db, "SELECT Bytes FROM Entries ORDER BY Chunk", -1, &reader.m_rows, nullptr) != SQLITE_OK)
        return damaged();
    // The first row is loaded now, so a damaged first chunk fails open() instead of the first
    // read. With no chunks at all the reader starts at its end.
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
    // A fresh reader has an empty chunk at position 0, so its first call fetches a chunk, as does
    // every call that finds the current chunk used up.
    if (m_position == m_chunk.size() && !nextChunk())
        return;
    ChunkReader reader(m_chunk);
    reader.seek(m_position);
    char tag = 0;
    std::string_view name;
    std::uint64_t number = 0;
    bool read = reader.tag(tag);
    if (read && (tag == KeyTag || tag == LinkTag)) {
        // The depth must fit in an int, and the name must follow it.
        read = reader.number(number) && number <= std::numeric_limits<int>::max() && reader.bytes(name);
        m_row.isKey = true;
        m_row.isLink = tag == LinkTag;
        m_row.depth = static_cast<int>(number);
        m_row.type = 0;
        m_row.data = {};
    } else if (read && tag == ValueTag) {
        std::string_view data;
        // The type must fit in 32 bits. The data stays a view into the chunk, valid only until the
        // next chunk is stepped to.
        read = reader.bytes(name) && reader.number(number) && number <= 0xFFFFFFFF && reader.bytes(data);
        m_row.isKey = false;
        m_row.type = static_cast<std::uint32_t>(number);
        m_row.data = {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
    } else {
        read = false;
    }
    // A name with an odd number of bytes cannot be UTF-16, so it is treated as damage like a
    // cut-off row, and the reader stops at its end.
    if (!read || name.size() % sizeof(char16_t) != 0) {
        m_atEnd = true;
        m_status = Error{"the registry baseline is damaged: a row cannot be read", m_path.string()};
        return;
    }
    // Copied out of the chunk, whose bytes hold no alignment for UTF-16 units.
    m_row.name.resize(name.size() / sizeof(char16_t));
    std::memcpy(m_row.name.data(), name.data(), name.size());
    // The position moves past the row only once all of it has been read.
    m_position = reader.position();
}

// Reads the next chunk; false at the end of the rows (or on a failure, kept in m_status).
bool BaselineReader::nextChunk()
{
    for (;;) {
        const int stepped = sqlite3_step(m_rows);
        if (stepped != SQLITE_ROW) {
            m_atEnd = true;
            // SQLITE_DONE ends the rows with the status still a success; any other result is kept
            // as damage.
            if (stepped != SQLITE_DONE)
                m_status =
                    Error{std::string("the registry baseline is damaged: ") + sqlite3_errmsg(m_db), m_path.string()};
            return false;
        }
        // Read where the database engine keeps it, which stays valid until its next step.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_rows, 0));
        m_chunk = bytes ? std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_rows, 0)))
                        : std::string_view();
        m_position = 0;
        // A NULL or empty blob is skipped, so a chunk that is returned holds at least one byte.
        if (!m_chunk.empty())
            return true;
    }
}

} // namespace kestrova::snapshot
