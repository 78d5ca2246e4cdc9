// Conversions between the registry's UTF-16 text and the UTF-8 text the rest of the program uses.
//
// The system code page here is UTF-8, so text crosses the "A" boundary as UTF-8. Registry names
// may hold lone surrogates; they are carried through UTF-8 as their three-byte encodings
// (WTF-8), so that a name read and written back is unchanged.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::platform {

std::string toUtf8(std::u16string_view text);
void appendUtf8(std::string& out, std::u16string_view text);
// Invalid UTF-8 bytes each become the unit of the same value (as a Latin-1 reading would),
// so no input is lost or rejected.
std::u16string toUtf16(std::string_view text);
// Whether every byte belongs to a valid UTF-8 sequence (the encodings of lone surrogates, which
// toUtf8 writes, count as valid).
bool isUtf8(std::string_view text);

// The registry stores string data as little-endian UTF-16 bytes.
std::u16string utf16FromBytes(std::span<const std::uint8_t> bytes); // an odd last byte is dropped
std::vector<std::uint8_t> bytesFromUtf16(std::u16string_view text);

// Lower-cases one UTF-16 unit the way the registry folds names for comparison and ordering.
char16_t foldCase(char16_t unit);
std::u16string foldCase(std::u16string_view text);
// Registry name order: compares unit by unit after folding, shorter first on a common prefix.
int compareFolded(std::u16string_view a, std::u16string_view b);
bool equalFolded(std::u16string_view a, std::u16string_view b);

// ASCII-only case folding for UTF-8 text (file names, INI keys, command switches).
std::string asciiLower(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

} // namespace kestrova::platform
