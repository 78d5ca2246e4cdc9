// The two runs of a snapshot, free of any window: the baseline walks the chosen folders and fills
// the file log; the comparison walks them again, classifies every file against the log and
// builds the change report. The window and the command line each call one of them and act on
// the outcome (settings, messages, the report window).
#pragma once

#include "platform/Result.h"
#include "platform/registry/Registry.h"
#include "snapshot/BuildReport.h"
#include "snapshot/DrivePlan.h"
#include "snapshot/ProgressTexts.h"
#include "snapshot/SnapshotFiles.h"
#include "snapshot/SnapshotView.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::snapshot {

struct RunPlan {
    Scope scope = Scope::WindowsDirectory;
    std::string windowsDir;
    std::vector<DriveStart> drives; // from planDriveLoop
    // The program's folder (Windows path): its working files are left out of the walk.
    std::string appDir;
    // The registry that the run records or compares with its baseline; none for files only.
    platform::Registry* registry = nullptr;
};

// What the program keeps of a baseline: its "Date", "Time" and "Total" settings.
struct BaselineOutcome {
    std::string Date;
    std::string Time;
    std::uint64_t Total = 0; // files met (AllFiles)
};

// Replaces the file log by the empty template and logs every file of the plan's folders; records
// the registry baseline (or, without a registry, drops any).
platform::Result<BaselineOutcome> runBaseline(const SnapshotFiles& files, const RunPlan& plan, SnapshotView& view);

// Compares the registry with its baseline when one waits, then every file of the plan's folders
// with the file log, and builds the report; Date and Time are the baseline's.
platform::Result<ReportOutcome> runComparison(const SnapshotFiles& files, const RunPlan& plan, std::string_view Date,
                                              std::string_view Time, SnapshotView& view);

} // namespace kestrova::snapshot
