/*
 * Extracts a shortcut's local target path from raw .lnk bytes by walking the fixed header, an
 * optional item-ID list and the location-information block. LinkBytes is a bounds-checked view
 * over the bytes. Every number and string it reads gives no value instead of reaching past the
 * end, so a malformed offset ends the search rather than reading outside the buffer. The path
 * overload reads the file whole through readRegularFile, capped at one mebibyte, and hands the
 * bytes to the span overload.
 */
#include "platform/machine/ShellLink.h"

#include "platform/machine/RegularFile.h"

#include <algorithm>
#include <array>

namespace kestrova::platform {

namespace {

// The fixed header: its size, then the class identifier 00021401-0000-0000-C000-000000000046.
constexpr std::uint32_t kHeaderSize = 0x4C;
constexpr std::array<std::uint8_t, 16> kLinkClass = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr std::uint32_t kHasTargetIdList = 0x1;
constexpr std::uint32_t kHasLinkInfo = 0x2;
constexpr std::uint32_t kVolumeAndLocalBasePath = 0x1;
// Shortcuts are a few kilobytes; a larger file is not one.
constexpr std::uintmax_t kLargestLink = 1u << 20;

class LinkBytes {
public:
    explicit LinkBytes(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::optional<std::uint32_t> u16(std::size_t at) const { return read(at, 2); }
    std::optional<std::uint32_t> u32(std::size_t at) const { return read(at, 4); }

    // An 8-bit string that ends at a NUL before `end`.
    std::optional<std::string> text(std::size_t at, std::size_t end) const
    {
        // The end is clamped to the buffer, and a string with no NUL before it gives no value, so
        // a name never runs past the block or the data.
        end = std::min(end, m_bytes.size());
        if (at >= end)
            return std::nullopt;
        const auto first = m_bytes.begin() + static_cast<std::ptrdiff_t>(at);
        const auto nul = std::find(first, m_bytes.begin() + static_cast<std::ptrdiff_t>(end), std::uint8_t{0});
        if (nul == m_bytes.begin() + static_cast<std::ptrdiff_t>(end))
            return std::nullopt;
        return std::string(first, nul);
    }

    bool startsWithLinkHeader() const
    {
        // The size test guarantees that the 16 class bytes compared from offset 4 all lie within
        // the buffer.
        return u32(0) == kHeaderSize && m_bytes.size() >= kHeaderSize &&
               std::equal(kLinkClass.begin(), kLinkClass.end(), m_bytes.begin() + 4);
    }

private:
    std::optional<std::uint32_t> read(std::size_t at, std::size_t width) const
    {
        // Written as a subtraction so that a huge `at` cannot overflow at + width.
        if (at > m_bytes.size() || m_bytes.size() - at < width)
            return std::nullopt;
        std::uint32_t value = 0;
        // Little-endian: the loop starts at the highest byte and shifts each lower one in, so
        // bytes 4C 00 00 00 give 0x4C.
        for (std::size_t i = width; i-- > 0;)
            value = (value << 8) | m_bytes[at + i];
        return value;
    }

    std::span<const std::uint8_t> m_bytes;
};

} // namespace

std::optional<std::string> shellLinkTarget(std::span<const std::uint8_t> link)
{
    const LinkBytes bytes(link);
    if (!bytes.startsWithLinkHeader())
        return std::nullopt;
    const auto flags = bytes.u32(0x14);
    // Without location information there is no local path to read.
    if (!flags || !(*flags & kHasLinkInfo))
        return std::nullopt;
    std::size_t at = kHeaderSize;
    if (*flags & kHasTargetIdList) {
        const auto idListSize = bytes.u16(at);
        if (!idListSize)
            return std::nullopt;
        // The ID list starts with a 16-bit size that does not count itself, hence the added 2: a
        // size of 0x100 moves the position from 0x4C to 0x14E.
        at += 2 + *idListSize;
    }
    // The location information: its size, its header's size, its flags, then the offsets (from
    // its start) of the volume, the local base path, the network location and the path suffix.
    const auto infoSize = bytes.u32(at);
    const auto infoFlags = bytes.u32(at + 8);
    const auto basePathOffset = bytes.u32(at + 16);
    const auto suffixOffset = bytes.u32(at + 24);
    if (!infoSize || !infoFlags || !basePathOffset || !suffixOffset || !(*infoFlags & kVolumeAndLocalBasePath))
        return std::nullopt;
    // Both strings are bounded by the block's stated size: a block at 0x14E of size 0x60 bounds
    // them at 0x1AE.
    const std::size_t end = at + *infoSize;
    auto path = bytes.text(at + *basePathOffset, end);
    const auto suffix = bytes.text(at + *suffixOffset, end);
    if (!path || path->empty())
        return std::nullopt;
    // The suffix is joined with one backslash: "C:\Tools" and "app.exe" give "C:\Tools\app.exe",
    // while a base already ending in a backslash gets none added.
    if (suffix && !suffix->empty()) {
        if (path->back() != '\\')
            *path += '\\';
        *path += *suffix;
    }
    return path;
}

std::optional<std::string> shellLinkTarget(const std::filesystem::path& file)
{
    // A failed read, including a file over the limit, becomes no value; the error message is
    // dropped.
    const auto bytes = readRegularFile(file, kLargestLink, file.string());
    if (!bytes)
        return std::nullopt;
    return shellLinkTarget(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

} // namespace kestrova::platform
