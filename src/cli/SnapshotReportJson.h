// `kestrova snapshot finish --json`: the change report as one JSON document. The report's text
// is walked section by section (added, modified, deleted; files replaced by older ones within
// the modified section), taking the sizes and dates its lines give; the registry's changes come
// from the comparison itself (RegistryChangesJson).
#pragma once

#include "snapshot/SnapshotCommand.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cli {

struct FileChange {
    std::string section; // "added", "modified", "older" or "deleted"
    std::string path;
    std::optional<std::int64_t> oldSize, newSize; // a modified file's sizes
    std::optional<std::string> oldDate, newDate;  // an older file's dates, as the report writes them
};

// The file changes of a report's text (lines ended by line feeds). Sections the walk does not
// know are passed over.
std::vector<FileChange> fileChangesOfReport(std::string_view report);

// {"changes": [{"section", "path", "oldSize", "newSize", "oldDate", "newDate"}],
//  "summary": {"added", "modified", "older", "deleted"}, "registry": ...}
void printSnapshotReportJson(const std::vector<FileChange>& changes, const snapshot::FinishedReport& finished,
                             std::ostream& out);

} // namespace kestrova::cli
