/*
 * Settles one walked file against the file log. It looks the name up, counts and writes an Added
 * change when there is no row, writes a modified or older change when the date text or size
 * differ, and then removes the row.
 */
#include "snapshot/FileComparison.h"

#include "system/DateText.h"

#include <string>

namespace kestrova::snapshot {

using platform::Status;

namespace {

// True when the file now carries an earlier calendar day than the logged one. A date text that
// names no day (a file whose date could not be read) is not earlier.
bool onEarlierDay(std::string_view loggedDate, std::string_view fileDate)
{
    const auto logged = system::dayNumber(loggedDate);
    const auto now = system::dayNumber(fileDate);
    // Either text failing to name a day gives false, so an unreadable date falls to the modified
    // case. Example: logged day 100 and file day 99 give true.
    return logged && now && *now < *logged;
}

} // namespace

FileComparison::FileComparison(FileLog& log, ChangeLogWriter& changes, ChangeCounters& counters)
    : m_log(log), m_changes(changes), m_counters(counters)
{
}

Status FileComparison::CompareFile(std::string_view FileName, std::string_view fileDate, std::int64_t fileSize)
{
    const auto found = m_log.lookUp(FileName);
    if (!found)
        return found.error();
    const bool LogRowMissing = !found.value();
    if (LogRowMissing) {
        m_counters.Added.fetch_add(1, std::memory_order_relaxed);
        return m_changes.append(ChangeKind::Added, FileName, {});
    }
    const LogRowView row = m_log.currentRow();
    // The date texts are compared as text, so any difference in them counts as a change, even one
    // that names the same day.
    if (row.FileDate != fileDate || row.FileSize != fileSize) {
        if (Status recorded = recordChange(row, fileDate, fileSize); !recorded)
            return recorded;
    }
    // The row is removed only after recordChange has used its views: the delete resets the look-up
    // and ends them.
    return m_log.deleteCurrentRow();
}

Status FileComparison::recordChange(const LogRowView& row, std::string_view fileDate, std::int64_t fileSize)
{
    m_counters.Modifed.fetch_add(1, std::memory_order_relaxed);
    if (onEarlierDay(row.FileDate, fileDate)) {
        const std::string detail = std::string(row.FileDate) + " Replaced with older file " + std::string(fileDate);
        return m_changes.append(ChangeKind::Old, row.FileName, detail);
    }
    // Sizes are written even when only the date changed, as in "120 bytes was replaced with 120
    // bytes".
    const std::string detail =
        std::to_string(row.FileSize) + " bytes was replaced with " + std::to_string(fileSize) + " bytes";
    return m_changes.append(ChangeKind::Modified, row.FileName, detail);
}

} // namespace kestrova::snapshot
