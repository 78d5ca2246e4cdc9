// The change log "Snapshot.log": what a comparison found, as records of four CRLF-ended lines
// in the order the walk met the files. BuildReport reads it back to lay out the report.
#pragma once

#include "platform/Result.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kestrova::snapshot {

enum class ChangeKind { Added, Modified, Old };

struct ChangeRecord {
    ChangeKind kind = ChangeKind::Added;
    std::string FileName;
    std::string detail; // the size line of a modified file, the date line of an older one
};

// Appends records; the file is created by the first record, so a comparison that finds nothing
// leaves no change log.
class ChangeLogWriter {
  public:
    explicit ChangeLogWriter(std::filesystem::path path);

    platform::Status append(ChangeKind kind, std::string_view FileName, std::string_view detail);
    platform::Status close();

  private:
    std::filesystem::path m_path;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file;
};

// Every record of the change log at `path`, in order.
platform::Status forEachChange(const std::filesystem::path& path,
                               const std::function<void(const ChangeRecord&)>& visit);

// A name as a line of the change log or the report: file names here may hold line breaks, which
// would split the line; each becomes a '?'.
std::string lineText(std::string_view name);

} // namespace kestrova::snapshot
