// Opening files that the program reads whole (hives, imports, undo files) so that a name which
// leads to something else cannot stall or exhaust it: a pipe would block the open or the read
// forever, and a device such as /dev/zero never ends.
#pragma once

#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kestrova::platform {

// The largest import or undo file read: far beyond any registry's export, far below what would
// exhaust the memory.
inline constexpr std::uintmax_t kMaxRegFileBytes = std::uintmax_t{1} << 30;

// An open descriptor of a regular file, for reading; closed with the object.
class RegularFile {
  public:
    // Fails with a message that names the kind of file when the name leads to anything but a
    // regular file. `missing`, when given, tells whether it failed because there is no such file.
    static Result<RegularFile> open(const std::filesystem::path& file, bool* missing = nullptr);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    int fd() const { return m_fd; }
    std::uintmax_t size() const { return m_size; }

  private:
    RegularFile(int fd, std::uintmax_t size) : m_fd(fd), m_size(size) {}

    int m_fd = -1;
    std::uintmax_t m_size = 0;
};

// Reads up to `length` bytes of the open file `fd` from `offset` on, a read interrupted by a
// signal being taken up again; fewer only at the end of the file, or when a read fails.
std::size_t readAt(int fd, void* into, std::size_t length, std::uint64_t offset);

// The whole of a regular file, refused with a message that says so when it holds more than
// `maxBytes`. Errors name `shownName`.
Result<std::string> readRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                    const std::string& shownName);

} // namespace kestrova::platform
