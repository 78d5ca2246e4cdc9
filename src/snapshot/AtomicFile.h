// A file written in full or not at all: the bytes go to a temporary file beside the target, which
// replaces the target only on commit (flushed, synced, renamed; the target's permissions kept).
// Dropping an uncommitted AtomicFile removes the temporary file and leaves the target untouched.
#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrova::snapshot {

class AtomicFile {
  public:
    static platform::Result<AtomicFile> create(const std::filesystem::path& target);

    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    // Where the bytes go until commit, for writers that open the file by name themselves.
    const std::filesystem::path& temporaryPath() const { return m_temporary; }

    enum class Target { Replace, MustBeNew };

    platform::Status write(std::string_view bytes);
    // MustBeNew: fails, leaving the target alone, when a file of that name exists by then.
    platform::Status commit(Target target = Target::Replace);

  private:
    AtomicFile(std::filesystem::path target, std::filesystem::path temporary, int fd);
    platform::Status flush();
    bool moveIntoPlace(Target target) const;
    platform::Status failure(const char* what) const;
    void discard();

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_fd = -1;
    std::string m_buffer;
};

} // namespace kestrova::snapshot
