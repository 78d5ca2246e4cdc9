// The registry baseline: every key and value of the snapshot's registry (RegistryTree) as it
// stood at the snapshot's start, kept in an SQLite database beside the file log so that it
// outlives the program's run.
//
// Rows are written in the order of the walk (packed into large blobs, see RegistryBaseline.cpp), depth first, each key
// followed by its values and then its subkeys, so that the comparison reads them back in one pass, side by side with
// the registry's own order, and never holds more than one key's rows. A key row has its depth (0 for a root) and its
// name (a root's full path for a root); a value row has no depth. Values are kept whole (type and bytes): the undo file
// writes back exactly what was there.
#pragma once

#include "platform/Result.h"
#include "platform/registry/Registry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kestrova::snapshot {

// Replaces the database at `path` (atomically) by a baseline of the registry as it is now.
platform::Status recordRegistryBaseline(platform::Registry& registry, const std::filesystem::path& path);

// One row, valid until the reader advances.
struct BaselineRow {
    bool isKey = false;
    int depth = 0;                      // keys only
    bool isLink = false;                // keys only
    std::u16string name;                // a value's name is empty for the default value
    std::uint32_t type = 0;             // values only
    std::span<const std::uint8_t> data; // values only
};

// Reads a baseline's rows in the order they were written.
class BaselineReader {
  public:
    // A missing, damaged or foreign file, or one taken on another machine than `machine`
    // (machineIdentity) or by another version of the program, is an error that says so.
    static platform::Result<BaselineReader> open(const std::filesystem::path& path, const std::string& machine);

    BaselineReader(BaselineReader&& other) noexcept;
    BaselineReader& operator=(BaselineReader&&) = delete;
    BaselineReader(const BaselineReader&) = delete;
    BaselineReader& operator=(const BaselineReader&) = delete;
    ~BaselineReader();

    // The row at the reading position; null past the last row or after a failure.
    const BaselineRow* row() const { return m_atEnd ? nullptr : &m_row; }
    // Moves to the next row.
    void advance();
    // A failure met while reading (a damaged file), else success.
    const platform::Status& status() const { return m_status; }

  private:
    BaselineReader(sqlite3* db, std::filesystem::path path);
    bool nextChunk();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_rows = nullptr;
    std::filesystem::path m_path;
    std::string_view m_chunk; // the rows being read, packed, as the database engine holds them
    std::size_t m_position = 0;
    BaselineRow m_row;
    bool m_atEnd = true;
    platform::Status m_status;
};

} // namespace kestrova::snapshot
