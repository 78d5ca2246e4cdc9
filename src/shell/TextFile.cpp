/*
 * Turns a file's bytes into UTF-16 text whose lines end with LF, and records in a TextFormat the
 * byte-order mark it found and whether its lines ended with CR LF. encodeTextFile uses that format
 * to undo the change, so the mark and the kind of line end both survive a load and a save.
 */
#include "shell/TextFile.h"

#include "platform/TextEncoding.h"

#include <span>

namespace kestrova::shell {

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LittleEndianMark = "\xFF\xFE";

// Only a CR followed directly by an LF is dropped, and a lone CR stays: "a\r\rb\r\n" becomes
// "a\r\rb\n".
std::u16string withoutCarriageReturnsBeforeLineFeeds(std::u16string_view text)
{
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        result += text[i];
    }
    return result;
}

std::u16string withCarriageReturns(std::u16string_view text)
{
    std::u16string result;
    // The extra sixteenth is only a guess at how many line ends there are; the string still grows
    // past it when needed.
    result.reserve(text.size() + text.size() / 16);
    // Every LF gets a CR in front of it, and a lone CR is kept as it is, so "a\r\rb\n" comes back
    // as "a\r\rb\r\n".
    for (const char16_t unit : text) {
        if (unit == u'\n')
            result += u'\r';
        result += unit;
    }
    return result;
}

} // namespace

TextFileContent decodeTextFile(std::string_view bytes)
{
    TextFileContent content;
    std::u16string text;
    if (bytes.starts_with(Utf16LittleEndianMark)) {
        content.format.encoding = TextFormat::Encoding::Utf16LittleEndian;
        bytes.remove_prefix(Utf16LittleEndianMark.size());
        text = platform::utf16FromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    } else {
        if (bytes.starts_with(Utf8Mark)) {
            content.format.encoding = TextFormat::Encoding::Utf8WithMark;
            bytes.remove_prefix(Utf8Mark.size());
        }
        text = platform::toUtf16(bytes);
    }
    // A file of one line has no kind of line end yet: it gets the platform's.
    content.format.crlf = text.find(u'\n') == std::u16string::npos || text.find(u"\r\n") != std::u16string::npos;
    content.text = withoutCarriageReturnsBeforeLineFeeds(text);
    return content;
}

std::string encodeTextFile(std::u16string_view text, const TextFormat& format)
{
    const std::u16string lines = format.crlf ? withCarriageReturns(text) : std::u16string(text);
    switch (format.encoding) {
    case TextFormat::Encoding::Utf16LittleEndian: {
        const auto data = platform::bytesFromUtf16(lines);
        return std::string(Utf16LittleEndianMark) + std::string(data.begin(), data.end());
    }
    case TextFormat::Encoding::Utf8WithMark:
        return std::string(Utf8Mark) + platform::toUtf8(lines);
    case TextFormat::Encoding::Utf8:
        break;
    }
    // Plain UTF-8 is written with no mark.
    return platform::toUtf8(lines);
}

} // namespace kestrova::shell
