#include "platform/process/PeImage.h"

#include "platform/process/ImageBytes.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <span>

namespace kestrova::platform {

namespace {

// Larger files are not images any registration tool would be given.
constexpr std::uintmax_t largestImage = 512u << 20;
// Export tables with more names than this are malformed (the largest system DLLs have a few
// thousand).
constexpr std::uint32_t mostExportedNames = 1u << 20;

// Bounds-checked little-endian reads: every offset in an image comes from the image itself.
class ImageReader {
public:
    explicit ImageReader(const ImageBytes& bytes) : m_bytes(bytes) {}

    std::uint64_t size() const { return m_bytes.size(); }
    std::optional<std::uint32_t> u16(std::uint64_t offset) const { return read(offset, 2); }
    std::optional<std::uint32_t> u32(std::uint64_t offset) const { return read(offset, 4); }

    // A NUL-terminated ASCII name, at most 4,096 characters. Read in short pieces: names are
    // short, and a system DLL has thousands of them.
    std::optional<std::string> name(std::uint64_t offset) const
    {
        if (offset >= size())
            return std::nullopt;
        const std::uint64_t limit = std::min<std::uint64_t>(4096, size() - offset);
        std::string name;
        std::array<std::uint8_t, 64> piece{};
        for (std::uint64_t done = 0; done < limit;) {
            const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), limit - done));
            if (!m_bytes.copy(offset + done, length, piece.data()))
                return std::nullopt;
            const auto* end = std::find(piece.data(), piece.data() + length, std::uint8_t{0});
            name.append(reinterpret_cast<const char*>(piece.data()), static_cast<std::size_t>(end - piece.data()));
            if (end != piece.data() + length)
                return name;
            done += length;
        }
        return std::nullopt;
    }

    // The bytes at `offset`, as many as `out` holds; false when they are not all in the image.
    bool copy(std::uint64_t offset, std::span<std::uint8_t> out) const
    {
        return offset <= size() && size() - offset >= out.size() && m_bytes.copy(offset, out.size(), out.data());
    }

private:
    std::optional<std::uint32_t> read(std::uint64_t offset, int width) const
    {
        std::array<std::uint8_t, 4> bytes{};
        const auto count = static_cast<std::size_t>(width);
        if (offset > size() || size() - offset < count || !m_bytes.copy(offset, count, bytes.data()))
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | bytes[static_cast<std::size_t>(i)];
        return value;
    }

    const ImageBytes& m_bytes;
};

// Where a section's data is loaded and where it is in the file. Only the data in the file can
// hold names, so the size it is given in memory does not matter here.
struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t rawOffset;
    std::uint32_t rawSize;
};

struct Headers {
    std::vector<Section> sections;
    std::uint32_t exportRva = 0;
    std::uint32_t exportSize = 0;
};

Error notAnImage(const std::string& why) { return Error{"not a program image: " + why}; }

Result<Headers> readHeaders(const ImageReader& image)
{
    if (image.u16(0) != 0x5A4D)
        return notAnImage("no MZ signature");
    const auto peOffset = image.u32(0x3C);
    if (!peOffset || image.u32(*peOffset) != 0x00004550)
        return notAnImage("no PE signature");
    const std::uint64_t coff = *peOffset + 4ull;
    const auto sectionCount = image.u16(coff + 2);
    const auto optionalSize = image.u16(coff + 16);
    const std::uint64_t optional = coff + 20;
    const auto magic = image.u16(optional);
    if (!sectionCount || !optionalSize || !magic || (*magic != 0x10B && *magic != 0x20B))
        return notAnImage("no optional header");
    // The data directories follow the fixed fields, which are longer in a 64-bit image.
    const std::uint64_t directoryCountAt = optional + (*magic == 0x20B ? 108 : 92);
    Headers headers;
    const auto directoryCount = image.u32(directoryCountAt);
    if (directoryCount && *directoryCount > 0 && directoryCountAt + 12 <= optional + *optionalSize) {
        headers.exportRva = image.u32(directoryCountAt + 4).value_or(0);
        headers.exportSize = image.u32(directoryCountAt + 8).value_or(0);
    }
    const std::uint64_t table = optional + *optionalSize;
    for (std::uint32_t i = 0; i < *sectionCount; ++i) {
        const std::uint64_t entry = table + 40ull * i;
        const auto virtualAddress = image.u32(entry + 12);
        const auto rawSize = image.u32(entry + 16), rawOffset = image.u32(entry + 20);
        if (!virtualAddress || !rawSize || !rawOffset)
            return notAnImage("truncated section table");
        // The format lists sections in ascending address order, which lets an address be
        // looked up by halving: an image may hold 65,535 sections and a million export names.
        if (!headers.sections.empty() && *virtualAddress <= headers.sections.back().virtualAddress)
            return notAnImage("sections out of address order");
        headers.sections.push_back({*virtualAddress, *rawOffset, *rawSize});
    }
    return headers;
}

// The file offset of an address in the loaded image, through the section that holds it: the
// last one that starts at or before it, when the address falls in that section's file data.
std::optional<std::uint64_t> fileOffset(const Headers& headers, std::uint32_t rva)
{
    const auto after = std::upper_bound(
        headers.sections.begin(), headers.sections.end(), rva,
        [](std::uint32_t address, const Section& section) { return address < section.virtualAddress; });
    if (after == headers.sections.begin())
        return std::nullopt;
    const Section& section = *std::prev(after);
    if (rva - section.virtualAddress >= section.rawSize)
        return std::nullopt;
    return static_cast<std::uint64_t>(section.rawOffset) + (rva - section.virtualAddress);
}

Result<std::vector<std::string>> namesIn(const ImageReader& image)
{
    auto headers = readHeaders(image);
    if (!headers)
        return headers.error();
    std::vector<std::string> names;
    if (headers->exportRva == 0 || headers->exportSize == 0)
        return names;
    const auto directory = fileOffset(*headers, headers->exportRva);
    if (!directory)
        return notAnImage("export table outside every section");
    const auto nameCount = image.u32(*directory + 24);
    const auto nameTableRva = image.u32(*directory + 32);
    if (!nameCount || !nameTableRva || *nameCount > mostExportedNames)
        return notAnImage("malformed export table");
    if (*nameCount == 0)
        return names;
    const auto nameTable = fileOffset(*headers, *nameTableRva);
    if (!nameTable)
        return notAnImage("export names outside every section");
    // The table of name pointers is read at once, not a pointer at a time between the names.
    std::vector<std::uint8_t> pointers(4ull * *nameCount);
    if (!image.copy(*nameTable, pointers))
        return notAnImage("malformed export name");
    // Each name is stored apart in a real image, so together they never outgrow it; pointers
    // that share one long name would otherwise make a few megabytes read as gigabytes.
    std::uint64_t nameBytes = 0;
    for (std::uint32_t i = 0; i < *nameCount; ++i) {
        const std::uint8_t* pointer = pointers.data() + 4ull * i;
        const std::uint32_t nameRva =
            pointer[0] | (pointer[1] << 8) | (pointer[2] << 16) | (static_cast<std::uint32_t>(pointer[3]) << 24);
        const auto nameAt = nameRva ? fileOffset(*headers, nameRva) : std::nullopt;
        const auto name = nameAt ? image.name(*nameAt) : std::nullopt;
        if (!name)
            return notAnImage("malformed export name");
        nameBytes += name->size() + 1;
        if (nameBytes > image.size())
            return notAnImage("export names that overlap");
        names.push_back(*name);
    }
    return names;
}

} // namespace

Result<std::vector<std::string>> exportedNames(std::span<const std::uint8_t> bytes)
{
    const BufferImageBytes buffer(bytes);
    return namesIn(ImageReader(buffer));
}

Result<std::vector<std::string>> exportedNames(const std::filesystem::path& file)
{
    auto bytes = FileImageBytes::open(file);
    if (!bytes)
        return bytes.error();
    if ((*bytes)->size() > largestImage)
        return Error{"too large for a program image", file.string()};
    auto names = namesIn(ImageReader(**bytes));
    if ((*bytes)->readFailed())
        return Error{"cannot be read", file.string()};
    if (!names)
        return Error{names.error().message, file.string()};
    return names;
}

bool exportsFunction(const std::filesystem::path& file, std::string_view name)
{
    const auto names = exportedNames(file);
    return names && std::find(names->begin(), names->end(), name) != names->end();
}

} // namespace kestrova::platform
