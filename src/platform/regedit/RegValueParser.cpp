/*
 * Parses the data part of a value line in a .reg file into the type and bytes to store, or into a
 * request to delete the value. readValueData picks the form by its first characters: a quoted
 * string, dword:, hex: for REG_BINARY, hex(N): for any type number, or a minus sign. Hex data may
 * run over further lines that end in a backslash; readHexBytes takes them from the same
 * RegTextLines, so the reader ends past the value's last line. After the data only blanks or a ';'
 * comment may follow.
 */
#include "platform/regedit/RegValueParser.h"

#include "platform/TextEncoding.h"
#include "platform/regedit/RegEscapes.h"

#include <optional>

namespace kestrova::platform {

namespace {

constexpr std::u16string_view kDword = u"dword:";
constexpr std::u16string_view kBinary = u"hex:";
constexpr std::u16string_view kTypedHex = u"hex(";
constexpr std::size_t kMaxHexDigits = 8; // a 32-bit number

int hexDigit(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    // -1 marks a unit that is not a hex digit; callers test for a result of at least zero.
    return -1;
}

// Reads 1 to maxDigits hex digits at line[position]; no value when there are none or more.
std::optional<std::uint32_t> readHexNumber(std::u16string_view line, std::size_t& position, std::size_t maxDigits)
{
    std::uint32_t number = 0;
    std::size_t digits = 0;
    for (; position < line.size() && hexDigit(line[position]) >= 0; ++position, ++digits) {
        // The limit is checked before the shift, so a digit past the limit is refused rather than
        // shifting the first one out: with two digits allowed, "abc" fails at the c.
        if (digits == maxDigits)
            return std::nullopt;
        number = number << 4 | static_cast<std::uint32_t>(hexDigit(line[position]));
    }
    // No digit at all, as in "dword:" with nothing after it, gives no value.
    if (digits == 0)
        return std::nullopt;
    return number;
}

// A line that ends in a backslash (perhaps followed by blanks) goes on on the next line.
bool isContinuation(std::u16string_view line, std::size_t position)
{
    return position < line.size() && line[position] == u'\\' && skipBlanks(line, position + 1) == line.size();
}

// Comma-separated bytes of one or two hex digits; blanks are allowed after a comma, not before.
Result<std::vector<std::uint8_t>> readHexBytes(std::u16string_view line, std::size_t position, RegTextLines& lines)
{
    std::vector<std::uint8_t> bytes;
    position = skipBlanks(line, position);
    for (;;) {
        // A continuation is looked for before the first byte and after each comma, so "01,"
        // followed by a line "  02" gives the bytes 01 02; a backslash right after a byte is
        // refused below.
        if (isContinuation(line, position)) {
            if (!lines.next(line))
                return Error{"the file ends where the continued hex data should go on"};
            position = skipBlanks(line, 0);
            continue;
        }
        // A trailing comma, as in "01,", ends the data with no further byte, and an empty list
        // gives no bytes.
        if (atEndOfEntry(line, position))
            return bytes;
        const auto byte = readHexNumber(line, position, 2);
        if (!byte)
            return Error{"bad hex data: each byte is one or two hex digits, separated by commas"};
        bytes.push_back(static_cast<std::uint8_t>(*byte));
        if (atEndOfEntry(line, position))
            return bytes;
        // Blanks before a comma are not skipped, so "01 ,02" fails here.
        if (line[position] != u',')
            return Error{"bad hex data: each byte is one or two hex digits, separated by commas"};
        position = skipBlanks(line, position + 1);
    }
}

bool isStringType(std::uint32_t type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The bytes to store for hex data. The string types are text in the file's coding (8-bit text
// in an 8-bit file, UTF-16LE in a UTF-16 one) and are stored as UTF-16LE; text that does not end
// in a NUL gets one, as the platform's editor adds it. Odd-length UTF-16 data is kept as it is.
std::vector<std::uint8_t> storedBytes(std::uint32_t type, std::vector<std::uint8_t> bytes, const RegTextCoding& coding)
{
    // Non-string types and empty data are stored as read, so "hex(1):" with no bytes gives an
    // empty REG_SZ with no NUL.
    if (!isStringType(type) || bytes.empty())
        return bytes;
    if (coding.isEightBit()) {
        std::u16string text =
            coding.decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (text.back() != u'\0')
            text += u'\0';
        return bytesFromUtf16(text);
    }
    // Only even-length data gets two zero bytes added, and only when its last unit is not zero: 41
    // 00 becomes 41 00 00 00, while 41 00 00 00 stays as it is.
    if (bytes.size() % 2 == 0 && (bytes[bytes.size() - 2] != 0 || bytes.back() != 0))
        bytes.insert(bytes.end(), 2, 0);
    return bytes;
}

Status readHexValue(std::u16string_view line, std::size_t position, std::uint32_t type, RegTextLines& lines,
                    RegFileValue& value)
{
    auto bytes = readHexBytes(line, position, lines);
    if (!bytes)
        return bytes.error();
    // The hex bytes are read in the coding of the file being read.
    value.value = {type, storedBytes(type, std::move(bytes).value(), lines.coding())};
    return {};
}

Status readTypedHex(std::u16string_view line, std::size_t position, RegTextLines& lines, RegFileValue& value)
{
    const auto type = readHexNumber(line, position, kMaxHexDigits);
    // "hex(7):" reads type 7 and goes on after the "):"; "hex():" and "hex(7)" without the colon
    // both fail.
    if (!type || !line.substr(position).starts_with(u"):"))
        return Error{"bad value type: hex(N): needs a type number N of 1 to 8 hex digits"};
    return readHexValue(line, position + 2, *type, lines, value);
}

Status readDword(std::u16string_view line, std::size_t position, RegFileValue& value)
{
    const auto number = readHexNumber(line, position, kMaxHexDigits);
    if (!number || !atEndOfEntry(line, position))
        return Error{"bad dword data: dword: needs 1 to 8 hex digits"};
    // The number is stored low byte first: dword:00000102 gives 02 01 00 00.
    value.value = {REG_DWORD,
                   {static_cast<std::uint8_t>(*number), static_cast<std::uint8_t>(*number >> 8),
                    static_cast<std::uint8_t>(*number >> 16), static_cast<std::uint8_t>(*number >> 24)}};
    return {};
}

Status readString(std::u16string_view line, std::size_t position, RegFileValue& value)
{
    auto quoted = readQuotedText(line, position);
    if (!quoted)
        return quoted.error();
    if (!atEndOfEntry(line, quoted->end))
        return Error{"unexpected text after the closing quote"};
    // A quoted string is always stored with one terminating NUL.
    quoted->text += u'\0';
    value.value = {REG_SZ, bytesFromUtf16(quoted->text)};
    return {};
}

} // namespace

bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

std::size_t skipBlanks(std::u16string_view line, std::size_t position)
{
    while (position < line.size() && isBlank(line[position]))
        ++position;
    return position;
}

bool atEndOfEntry(std::u16string_view line, std::size_t position)
{
    position = skipBlanks(line, position);
    // A ';' starts a comment, so in "dword:1 ; note" the entry ends after the digit.
    return position == line.size() || line[position] == u';';
}

Status readValueData(std::u16string_view line, std::size_t position, RegTextLines& lines, RegFileValue& value)
{
    const std::u16string_view data = line.substr(position);
    // A minus sign asks for the value's removal and must stand alone before the end of the entry.
    if (data.starts_with(u'-')) {
        if (!atEndOfEntry(line, position + 1))
            return Error{"unexpected text after =-"};
        value.remove = true;
        return {};
    }
    if (data.starts_with(u'"'))
        return readString(line, position, value);
    if (data.starts_with(kDword))
        return readDword(line, position + kDword.size(), value);
    if (data.starts_with(kBinary))
        return readHexValue(line, position + kBinary.size(), REG_BINARY, lines, value);
    if (data.starts_with(kTypedHex))
        return readTypedHex(line, position + kTypedHex.size(), lines, value);
    return Error{"unknown value type: the data must be \"text\", dword:, hex: or hex(N):, or - to delete"};
}

} // namespace kestrova::platform
