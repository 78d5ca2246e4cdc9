// Saving a file so that it is either wholly the old or wholly the new content, whatever happens.
#pragma once

#include "platform/Result.h"
#include "platform/machine/BackgroundSync.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrova::platform {

enum class Durability {
    Flushed,   // on the disk when the commit returns: for files that hold the only copy of data
    Unflushed, // left to the system to write out: for copies, which a crash cannot make wrong,
               // only missing (the rename still replaces the old file whole or not at all)
};

// A file written in full or not at all: the bytes go to a temporary file in the target's folder,
// which takes the target's name only on commit. Dropping an uncommitted AtomicFile removes the
// temporary file and leaves the target untouched.
//
// An existing target keeps its permission bits, and its owner when the program runs as root (so
// that a user's prefix stays theirs); a new one gets 0666 less the umask. When the target is a
// symbolic link, the file it points to is replaced and the link stays.
class AtomicFile {
  public:
    static Result<AtomicFile> create(const std::filesystem::path& file, Durability durability = Durability::Flushed);

    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    // Where the bytes go until commit, for writers that open the file by name themselves.
    const std::filesystem::path& temporaryPath() const { return m_temporary; }

    // Appends; small pieces are gathered before they reach the file.
    Status write(std::string_view bytes);

    enum class Target {
        Replace,
        MustBeNew, // fails, leaving everything alone, when the name is taken by then (a link too)
    };
    Status commit(Target target = Target::Replace);

  private:
    AtomicFile(std::filesystem::path name, std::filesystem::path target, std::filesystem::path temporary, int fd,
               Durability durability);
    Status writeThrough(std::string_view bytes);
    Status flush();
    bool moveIntoPlace(Target target) const;
    Status failure(std::string_view what, int error) const;
    void discard();

    std::filesystem::path m_name;   // as given, for messages
    std::filesystem::path m_target; // the file that the name leads to
    std::filesystem::path m_temporary;
    int m_fd = -1;
    Durability m_durability = Durability::Flushed;
    std::string m_buffer;
    BackgroundSync m_sync; // for a Flushed file
};

// Writes the whole of `bytes` as a new version of `file`.
Status writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                           Durability durability = Durability::Flushed);

// Copies `from` to `to` in pieces, so that a large file need not fit in memory; `to` is written
// whole or not at all. A source that cannot be read is an error that names it.
Status copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                          AtomicFile::Target target = AtomicFile::Target::Replace);

// Removes the temporary files that writers which are gone left in `folder` (a save cut short by a
// crash or a kill): only those whose process has ended, never those of a live writer. Files that
// cannot be removed are left alone: they are litter, not harm.
void removeStaleTemporaryFiles(const std::filesystem::path& folder);

} // namespace kestrova::platform
