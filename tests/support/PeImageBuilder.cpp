/*
 * Writes a minimal PE image byte by byte. A zeroed header area of 0x200 bytes holds the DOS
 * header's pointer to the PE header, the file and optional headers chosen by ImageBits, and one
 * section header. A single section follows, holding the export directory, its name pointers and
 * the names. put writes each field little-endian and grows the vector when needed, so fields can
 * go at any offset.
 */
#include "support/PeImageBuilder.h"

namespace kestrova::testing {

namespace {

// Stores the low width bytes of value, least significant first; value 0x1234 with width 2 writes
// 0x34 then 0x12.
void put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value, int width)
{
    if (bytes.size() < offset + static_cast<std::size_t>(width))
        bytes.resize(offset + static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

std::vector<std::uint8_t> buildPeImage(const std::vector<std::string>& exports, ImageBits bits)
{
    constexpr std::uint32_t peOffset = 0x80, sectionRva = 0x1000, sectionFileOffset = 0x200;
    const bool wide = bits == ImageBits::Bits64;
    const std::uint32_t optionalSize = wide ? 240 : 224;
    const std::uint32_t optional = peOffset + 24;
    std::vector<std::uint8_t> image(sectionFileOffset, 0);
    put(image, 0, 0x5A4D, 2);
    put(image, 0x3C, peOffset, 4);
    put(image, peOffset, 0x00004550, 4);
    put(image, peOffset + 4, wide ? 0x8664 : 0x014C, 2);
    put(image, peOffset + 6, 1, 2); // one section
    put(image, peOffset + 20, optionalSize, 2);
    put(image, optional, wide ? 0x20B : 0x10B, 2);
    // The data directories begin 108 bytes into a PE32+ optional header and 92 into a PE32 one; 16
    // is the directory count, and the export directory is the first entry.
    const std::uint32_t directories = optional + (wide ? 108 : 92);
    put(image, directories, 16, 4);

    // The export section: directory, name pointers, then the names.
    std::vector<std::uint8_t> section(40, 0);
    const std::uint32_t namePointers = 40;
    // Names start right after one 4-byte pointer per export: with exports a and bc, the pointers
    // sit at 40 and 44 holding 0x1030 and 0x1032, a at 48, bc at 50, giving a 53-byte section.
    std::uint32_t nameText = namePointers + 4 * static_cast<std::uint32_t>(exports.size());
    put(section, 20, static_cast<std::uint32_t>(exports.size()), 4);
    put(section, 24, static_cast<std::uint32_t>(exports.size()), 4);
    put(section, 32, sectionRva + namePointers, 4);
    for (std::size_t i = 0; i < exports.size(); ++i) {
        put(section, namePointers + 4 * i, sectionRva + nameText, 4);
        // The first resize pads the section from the end of the pointer table to the first name;
        // later ones change nothing, since nameText already equals the size.
        section.resize(nameText);
        section.insert(section.end(), exports[i].begin(), exports[i].end());
        section.push_back(0);
        nameText = static_cast<std::uint32_t>(section.size());
    }
    // With no exports the export directory entry stays zero, so the image has a section but
    // declares no export table.
    if (!exports.empty()) {
        put(image, directories + 4, sectionRva, 4);
        put(image, directories + 8, static_cast<std::uint32_t>(section.size()), 4);
    }
    // The section table follows the optional header, at 344 for PE32+ and 328 for PE32, both
    // inside the 0x200-byte header area, so indexing image directly stays in range.
    const std::uint32_t table = optional + optionalSize;
    const std::string name = ".edata";
    for (std::size_t i = 0; i < name.size(); ++i)
        image[table + i] = static_cast<std::uint8_t>(name[i]);
    // Virtual size, address, raw size and file offset: the section is mapped at sectionRva and
    // stored at 0x200 with equal sizes, so an RVA maps to file offset RVA - 0x1000 + 0x200.
    put(image, table + 8, static_cast<std::uint32_t>(section.size()), 4);
    put(image, table + 12, sectionRva, 4);
    put(image, table + 16, static_cast<std::uint32_t>(section.size()), 4);
    put(image, table + 20, sectionFileOffset, 4);
    image.insert(image.end(), section.begin(), section.end());
    return image;
}

} // namespace kestrova::testing
