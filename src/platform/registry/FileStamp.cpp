/*
 * Builds a FileStamp from stat data. The path form uses stat, so symbolic links are followed, and
 * any failure of stat, not only a missing file, gives no stamp.
 */
#include "platform/registry/FileStamp.h"

#include <sys/stat.h>

namespace kestrova::platform {

namespace {
std::int64_t nanoseconds(const timespec& time)
{
    // For example, 2 s and 5 ns give 2,000,000,005.
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}
} // namespace

FileStamp FileStamp::of(const struct stat& status)
{
    return FileStamp{status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
                     nanoseconds(status.st_ctim)};
}

std::optional<FileStamp> FileStamp::of(const std::filesystem::path& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return of(status);
}

} // namespace kestrova::platform
