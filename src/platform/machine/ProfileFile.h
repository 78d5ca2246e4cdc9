// One-value reads and writes of profile (INI) files, the platform's way (see ProfileText.h for
// the format). The files are small: each call reads the whole file.
#pragma once

#include "platform/Result.h"
#include "platform/machine/ProfileText.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::platform {

// The value, cut to bufferChars - 1 characters as a buffer of that size would hold it (254 by
// default), never inside a character. "" when the file, the section or the key is missing.
std::string readProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::size_t bufferChars = 255);

// readProfileString for a file read many times over that seldom changes (a scan's exception
// list): the parsed text is kept and read again only when the file changed on the disk (another
// file in its place, another size or modification time), which one stat tells.
class CachedProfileReader {
public:
    // readProfileString for a regular file that stands at `file`; no value when none does (or it
    // cannot be read), so that the caller may look for the file elsewhere.
    std::optional<std::string> readStringIfPresent(const std::filesystem::path& file, std::string_view section,
                                                   std::string_view key, std::size_t bufferChars = 255);
    // readStringIfPresent from the text read last, without looking at the file again; no value
    // when the last read was of another file or found none.
    std::optional<std::string> readStringAsLastRead(const std::filesystem::path& file, std::string_view section,
                                                    std::string_view key, std::size_t bufferChars = 255) const;

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Stamp& other) const;
    };

    std::filesystem::path m_file;
    std::optional<Stamp> m_stamp; // none: the text was not read, or the file is missing
    ProfileText m_text;
};

// The names of a section's keys in file order; empty when the file or the section is missing.
std::vector<std::string> readProfileSectionKeys(const std::filesystem::path& file, std::string_view section);

// Stores the value, creating the file, the section and the key as needed; every other line keeps
// its bytes. The file is replaced atomically and keeps its permissions; a file whose text does
// not change is not written. Fails with a message for names or a value that the file cannot
// hold (checkProfileEntry), a file that cannot be read, or a folder that cannot be written.
Status writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                          std::string_view value);

} // namespace kestrova::platform
