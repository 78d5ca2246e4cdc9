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

// Copies the report into the Reports folder (made when missing) under `name`. A name that is
// refused, or that a file there already has, is an error with the message to show.
platform::Status saveReport(const SnapshotFiles& files, std::string_view name);

} // namespace kestrova::snapshot
