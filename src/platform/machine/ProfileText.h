// The text of a profile (INI) file, read and edited by the platform's rules while every line
// that an edit does not touch keeps its bytes.
//
//   [Section]        a section: the name between the brackets, blanks around it ignored
//   Key = value      a value: names match without regard to (ASCII) case; blanks around the
//                    name and the value are ignored, and one pair of enclosing quotes ("…" or
//                    '…') is removed from the value
//   ; comment        ignored, as are blank lines and keys before the first section
//
// The first section of a name is the one that counts, and the first key of a name in it. Files
// may be UTF-8 (with or without a byte-order mark) or UTF-16LE with a byte-order mark; names
// and values cross this interface as UTF-8 and a file keeps its encoding when it is saved.
#pragma once

#include "platform/Result.h"

#include <optional>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::platform {

class ProfileText {
public:
    static ProfileText parse(std::string_view bytes);
    std::string bytes() const;

    // The value as read (trimmed, unquoted), or no value when the section or the key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // The names of the section's keys in file order, as stored.
    std::vector<std::string> keys(std::string_view section) const;

    // Stores the value: an existing key's line gets the new value after its "=" and keeps its
    // name as stored; a new key goes after the section's last key; a new section goes at the
    // end. New lines end the way the file's first line does (CRLF in a file without any).
    // Refuses names and values that would change the file's structure (see checkProfileEntry).
    Status set(std::string_view section, std::string_view key, std::string_view value);

private:
    enum class Encoding { Utf8, Utf8WithMark, Utf16LittleEndian };
    struct Line {
        std::string text;   // without its line ending
        std::string ending; // "\r\n", "\n", or "" for a last line without one
    };
    struct Range {
        std::size_t header; // the section's own line
        std::size_t end;    // the line after its last one
    };

    // "section\nkey" in ASCII lower case -> the value as value() reads it, built at the first
    // look-up after a parse or a change: a cleaning run asks a list of hundreds of lines
    // hundreds of thousands of times.
    using ValueIndex = std::unordered_map<std::string, std::string>;
    const ValueIndex& valueIndex() const;
    static std::string indexKey(std::string_view section, std::string_view key);

    std::optional<Range> findSection(std::string_view section) const;
    std::optional<std::size_t> findKey(const Range& range, std::string_view key) const;
    std::string newLineEnding() const;
    void insertLine(std::size_t position, std::string text);

    Encoding m_encoding = Encoding::Utf8;
    std::vector<Line> m_lines;
    mutable std::optional<ValueIndex> m_valueIndex; // a profile text is used by one thread
};

// Whether a section, key and value can be stored so that they read back as written: names that
// are empty or hold "=", "[", "]", a line break or a NUL, a key beginning with ";" (it would read
// as a comment) and a value with a line break or a NUL are refused with a message saying why.
Status checkProfileEntry(std::string_view section, std::string_view key, std::string_view value);

} // namespace kestrova::platform
