// The text of a file as the text window edits it, and the bytes it saves: the file keeps its
// encoding and its kind of line ends.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::shell {

struct TextFormat {
    enum class Encoding { Utf8, Utf8WithMark, Utf16LittleEndian };
    Encoding encoding = Encoding::Utf8;
    // Lines end with CR LF (the platform's way, and the way of a new file), else with LF.
    bool crlf = true;
};

struct TextFileContent {
    std::u16string text; // lines end with LF
    TextFormat format;
};

// UTF-16LE with its byte-order mark, else UTF-8 (with or without the mark; invalid bytes are
// kept as the characters of the same value). A file that holds CR LF anywhere, or no line end
// at all, ends its lines with CR LF.
TextFileContent decodeTextFile(std::string_view bytes);
std::string encodeTextFile(std::u16string_view text, const TextFormat& format);

} // namespace kestrova::shell
