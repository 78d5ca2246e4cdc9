// The comparison of one file with its row in the file log.
//
// A file without a row is added. A file whose date text and size equal the row's is unchanged.
// Any other file is modified, or, when its date now falls on an earlier calendar day than the
// logged one, replaced by an older file. Every file that has a row has it removed, so that once
// the walk is over the rows left are the deleted files.
#pragma once

#include "platform/Result.h"
#include "snapshot/ChangeLog.h"
#include "snapshot/FileLog.h"

#include <atomic>
#include <cstdint>
#include <string_view>

namespace kestrova::snapshot {

// Read by the window thread while the comparison counts on another.
struct ChangeCounters {
    std::atomic<std::uint64_t> Added{0};
    std::atomic<std::uint64_t> Modifed{0}; // modified and older files together
};

class FileComparison {
  public:
    FileComparison(FileLog& log, ChangeLogWriter& changes, ChangeCounters& counters);

    // The file's current date as text and its length in bytes.
    platform::Status CompareFile(std::string_view FileName, std::string_view fileDate, std::int64_t fileSize);

  private:
    platform::Status recordChange(const LogRowView& row, std::string_view fileDate, std::int64_t fileSize);

    FileLog& m_log;
    ChangeLogWriter& m_changes;
    ChangeCounters& m_counters;
};

} // namespace kestrova::snapshot
