// Importing a .reg file into the registry: the whole file is read first, then checked against
// the registry (every key it writes must be writable), and only then applied, in file order.
#pragma once

#include "platform/Result.h"
#include "platform/regedit/RegFileContent.h"
#include "platform/registry/Registry.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace kestrova::platform {

struct ImportSummary {
    std::size_t keysCreated = 0; // key sections whose key did not exist
    std::size_t keysChanged = 0; // existing keys that had a value set or deleted
    std::size_t valuesSet = 0;
    std::size_t keysDeleted = 0;   // every key removed, the subkeys of a deleted key included
    std::size_t valuesDeleted = 0; // values that existed and were removed
    std::string note;              // one line to show the user, when there is something to note
};

// Applies parsed content. The registry is not saved: that is the caller's step.
Result<ImportSummary> applyRegFile(Registry& registry, const RegFileContent& content, const std::string& fileName);

// Reads, parses and applies a file; errors name `fileName` (the host path unless given). An
// 8-bit file is read in the machine's ANSI code page (the note tells when the machine names
// none that is known), except this program's own undo files in UTF-8 (see RegTextLines).
Result<ImportSummary> importRegFile(Registry& registry, const std::filesystem::path& hostFile);
Result<ImportSummary> importRegFile(Registry& registry, const std::filesystem::path& hostFile,
                                    const std::string& fileName);

// The editor's import as a whole: refuses while the registry may not be written (Wine runs on
// the machine), imports, and saves the changed hives.
Result<ImportSummary> importRegFileAndSave(Registry& registry, const std::filesystem::path& hostFile,
                                           const std::string& fileName);

} // namespace kestrova::platform
