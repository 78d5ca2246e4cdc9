/*
 * Reads and writes single values of profile files by loading the whole file through readBytes,
 * parsing it with ProfileText and, for a write, saving the edited bytes with writeFileAtomically
 * only when they differ from what was read. A missing file reads as empty text, so look-ups give
 * "" and a write creates the file, while a folder or an unreadable file is an error.
 * CachedProfileReader keeps the last parsed text together with a stat stamp and parses again only
 * when the path or the stamp differs. Values are cut to bufferChars - 1 UTF-8 characters by
 * firstCharacters.
 */
#include "platform/machine/ProfileFile.h"

#include "platform/machine/AtomicFile.h"
#include "platform/machine/ProfileText.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace kestrova::platform {

namespace {

// The file's bytes; "" for a missing file, an error for one that exists but cannot be read.
Result<std::string> readBytes(const std::filesystem::path& file)
{
    // The error_code form does not throw; any outcome other than not found or a folder falls
    // through to the open, which reports its own failure.
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return std::string();
    if (status.type() == std::filesystem::file_type::directory)
        return Error{"it is a folder, not an INI file", file.string(), 0};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Error{std::string("cannot read the file: ") + std::strerror(errno), file.string(), 0};
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reading to the end sets eofbit, which is expected; only badbit marks a failed read.
    if (in.bad())
        return Error{"cannot read the file", file.string(), 0};
    return bytes;
}

// Continuation bytes have the form 10xxxxxx: keeping the top two bits and comparing with 0x80
// picks them out.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `count` characters of UTF-8 text; a byte that starts no valid sequence counts as one.
std::string firstCharacters(std::string text, std::size_t count)
{
    std::size_t characters = 0;
    // Each byte that is not a continuation begins a character. When character number count + 1
    // begins, the text is cut before it, so the last kept character keeps all its bytes. For
    // "héllo" and count 2: h counts 1, 0xC3 counts 2, 0xA9 is skipped, and "l" at i = 3 cuts the
    // text to "hé".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuationByte(text[i]))
            continue;
        if (characters == count) {
            text.resize(i);
            break;
        }
        ++characters;
    }
    return text;
}

} // namespace

std::string readProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::size_t bufferChars)
{
    const auto bytes = readBytes(file);
    // A zero-sized buffer holds nothing, and the check also keeps bufferChars - 1 from wrapping
    // around.
    if (!bytes || bufferChars == 0)
        return {};
    const auto value = ProfileText::parse(bytes.value()).value(section, key);
    return value ? firstCharacters(*value, bufferChars - 1) : std::string();
}

bool CachedProfileReader::Stamp::operator==(const Stamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<std::string> CachedProfileReader::readStringIfPresent(const std::filesystem::path& file,
                                                                    std::string_view section, std::string_view key,
                                                                    std::size_t bufferChars)
{
    struct stat info {};
    // A failed stat or a path that is not a regular file gives no value and leaves the cached text
    // as it was.
    if (bufferChars == 0 || ::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const Stamp stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    // m_stamp is empty before the first read, so the first call always parses. A later call parses
    // again only when the stamp compares unequal on device, inode, size or modification time,
    // which is compared to the nanosecond.
    if (file != m_file || m_stamp != stamp) {
        const auto bytes = readBytes(file);
        // A failed read leaves the previous file, stamp and text in place.
        if (!bytes)
            return std::nullopt;
        m_text = ProfileText::parse(bytes.value());
        m_file = file;
        m_stamp = stamp;
    }
    // Both public reads go through readStringAsLastRead, so they share the same cutting rule.
    return readStringAsLastRead(file, section, key, bufferChars);
}

std::optional<std::string> CachedProfileReader::readStringAsLastRead(const std::filesystem::path& file,
                                                                     std::string_view section, std::string_view key,
                                                                     std::size_t bufferChars) const
{
    if (bufferChars == 0 || !m_stamp || file != m_file)
        return std::nullopt;
    const auto value = m_text.value(section, key);
    return value ? firstCharacters(*value, bufferChars - 1) : std::string();
}

std::vector<std::string> readProfileSectionKeys(const std::filesystem::path& file, std::string_view section)
{
    const auto bytes = readBytes(file);
    if (!bytes)
        return {};
    return ProfileText::parse(bytes.value()).keys(section);
}

Status writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                          std::string_view value)
{
    const auto bytes = readBytes(file);
    // A missing file comes back as "" and is created by the write; a folder or an unreadable file
    // stops the write here.
    if (!bytes)
        return bytes.error();
    ProfileText profile = ProfileText::parse(bytes.value());
    // set refuses entries through checkProfileEntry. Its message carries no path, so the file's
    // path is attached here.
    if (auto stored = profile.set(section, key, value); !stored)
        return Error{stored.error().message, file.string(), 0};
    const std::string updated = profile.bytes();
    // Unchanged text skips the write, so the file and its modification time stay as they were.
    if (updated == bytes.value())
        return Status::success();
    return writeFileAtomically(file, updated);
}

} // namespace kestrova::platform
