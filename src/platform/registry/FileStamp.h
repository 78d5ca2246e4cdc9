// What identifies one version of a file on disk, to tell whether another program replaced or
// rewrote it: the inode, the size and the modification and change times in nanoseconds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

struct stat;

namespace kestrova::platform {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    static FileStamp of(const struct stat& status);
    // The stamp of the file the path names (through symbolic links); none when it is missing.
    static std::optional<FileStamp> of(const std::filesystem::path& file);
    bool operator==(const FileStamp&) const = default;
};

} // namespace kestrova::platform
