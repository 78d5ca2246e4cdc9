// The change report "Snapshot.txt", built from the change log and the rows left in the file log
// once a comparison's walk is over:
//
//      Report as of <baseline date> <baseline time>     (only when there is a change log)
//   <empty> >>>>>>>Files that have been added            then one name per line
//   <empty> >>>>>>>Files that have been modified         size lines, older files' date lines
//   <empty>
//   <empty> >>>>>>>Files that have been deleted          the rows left, in FileName order
//
// Each section only when it has lines; then the registry's sections (RegistryReport) when a
// registry baseline was compared, with its undo and redo files written next to the report.
// The file log and the change log are consumed.
#pragma once

#include "platform/Result.h"
#include "snapshot/FileComparison.h"
#include "snapshot/FileLog.h"
#include "snapshot/RegistrySnapshot.h"
#include "snapshot/SnapshotFiles.h"
#include "snapshot/SnapshotView.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrova::snapshot {

struct ReportOutcome {
    std::uint64_t Added = 0;
    std::uint64_t Modifed = 0;
    std::uint64_t Deleted = 0;
    std::uint64_t RegistryChanged = 0; // keys and values
    bool registryProblem = false;      // the registry baseline could not be used, and the report says why
    // What the registry's comparison found, for the printers of the report other than its text;
    // none when no registry baseline was compared.
    std::optional<RegistryFindings> registry = {};
    // Then there is no report, and the program tells the user so instead of showing one.
    bool noChanges() const
    {
        return Added == 0 && Modifed == 0 && Deleted == 0 && RegistryChanged == 0 && !registryProblem;
    }
};

// The registry's findings for the report, if a registry baseline was compared.
struct RegistryPart {
    const RegistryFindings* findings = nullptr;
    std::string_view appDir; // Windows path of the program's folder, to name the .reg files
};

// Date and Time: the baseline's, for the header line.
platform::Result<ReportOutcome> BuildReport(const SnapshotFiles& files, std::string_view Date, std::string_view Time,
                                            FileLog log, const ChangeCounters& changes, SnapshotView& view,
                                            RegistryPart registry = {});

} // namespace kestrova::snapshot
