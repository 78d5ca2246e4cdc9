// The registry's part of `snapshot finish --json`: the keys and values the comparison found
// added, deleted and changed, with types and data shown as the text report shows them, and the
// undo and redo files that the report names.
#pragma once

#include "cli/JsonWriter.h"
#include "snapshot/SnapshotCommand.h"

namespace kestrova::cli {

// The member "registry": null when no registry baseline was compared, else
// {"problem", "keysAdded", "keysDeleted": [{"path", "link"}],
//  "valuesAdded", "valuesDeleted", "valuesChanged":
//      [{"key", "name", "oldType", "oldData", "newType", "newData"}],
//  "undoFile", "redoFile": {"path", "windowsPath"} or null}.
// "problem" says why a baseline could not be used (then the lists are empty), else it is null.
void writeRegistryChangesJson(JsonWriter& json, const snapshot::FinishedReport& finished);

} // namespace kestrova::cli
