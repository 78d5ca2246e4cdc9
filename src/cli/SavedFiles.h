// The files the program keeps in its folder on the machine, listed for `kestrova undo --list`
// (the Keys folder's saved undo files) and `kestrova snapshot list` (the Reports folder's saved
// change reports): name, size and date, one a line or as one JSON document.
#pragma once

#include "platform/Machine.h"
#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cli {

struct SavedFile {
    std::string name;
    std::filesystem::path path; // on the host
    std::uintmax_t bytes = 0;
    std::string modified; // ISO 8601, UTC: 2026-12-13T08:05:35Z
};

// The host folder of a folder of the program's folder (appDir\Keys, appDir\Reports).
platform::Result<std::filesystem::path> programSubfolder(const platform::Machine& machine, std::string_view appDir,
                                                         std::string_view name);

// The regular files of the folder, sorted by name; a missing folder holds none.
platform::Result<std::vector<SavedFile>> savedFilesIn(const std::filesystem::path& folder);

// Lines "NAME<TAB>BYTES<TAB>DATE", or {"files": [{"name", "path", "bytes", "modified"}]}.
void printSavedFiles(const std::vector<SavedFile>& files, bool json, std::ostream& out);

// The saved file called `name` in the folder: only a plain file name is looked up, so that a
// name cannot lead out of the folder.
std::optional<std::filesystem::path> savedFileNamed(const std::filesystem::path& folder, std::string_view name);

} // namespace kestrova::cli
