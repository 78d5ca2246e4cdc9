// Saving the change report under a name of the user's choice in the Reports folder.
#pragma once

#include "platform/Result.h"
#include "snapshot/SnapshotFiles.h"

#include <ctime>
#include <string>
#include <string_view>

namespace kestrova::snapshot {

// The suggested name: the date's month, day and year as MMDDYYYY, then ".txt".
std::string DefaultReportName(std::time_t today);

// A name is saved as typed, but only inside the Reports folder: an empty name, or one with a path
// separator, "..", or a control character is refused with a message that says why.
platform::Status checkReportName(std::string_view name);

// The saved report's undo and redo files: NAME.undo.reg and NAME.redo.reg beside it.
std::filesystem::path savedUndoFile(const SnapshotFiles& files, std::string_view name);
std::filesystem::path savedRedoFile(const SnapshotFiles& files, std::string_view name);

// An error with the message to show when the name is refused, or when the report or one of its
// undo and redo files would take a name that a file in the Reports folder already has.
platform::Status checkReportNameFree(const SnapshotFiles& files, std::string_view name);

// Copies the report into the Reports folder (made when missing) under `name`, and its undo and
// redo files, when it has them, under the names that savedUndoFile and savedRedoFile give; the
// saved report's closing lines name those copies. A name that checkReportNameFree refuses is an
// error with the message to show. Either everything is saved or nothing is.
platform::Status saveReport(const SnapshotFiles& files, std::string_view name);

} // namespace kestrova::snapshot
