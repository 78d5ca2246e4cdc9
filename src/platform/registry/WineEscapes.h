// The escapes of names and string data in the hive files.
//
// Written: `\` always; `"` in quoted text, `[` and `]` in key names; BEL BS TAB LF VT FF CR ESC as
// \a \b \t \n \v \f \r \e; other controls in octal, shortest form but three digits before a
// digit 0-7; units above 0x7F as \x in lower-case hex, shortest form but four digits before a
// hex digit. Read: \x takes up to four hex digits, octal up to three, any other escaped
// character stands for itself, and raw bytes of 0x80 and above are UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova::platform {

enum class EscapeContext {
    KeyName, // a component of a key path: also escapes [ and ]
    Quoted,  // a value name, string data or a class: also escapes "
};

// Reads text that starts right after an opening quote (or `[`) up to the closing `delimiter` (`"`,
// `]`, or NUL for text that runs to its end), appending its units to `out`. Returns how many bytes were read including the delimiter, or
// std::string_view::npos (with `out` unchanged) when the text ends before the delimiter.
std::size_t unescapeWineText(std::string_view text, char delimiter, std::u16string& out);

void appendEscapedWineText(std::string& out, std::u16string_view units, EscapeContext context);

// The value of each byte as a hexadecimal digit in either case, or -1: a lookup, so that the hex
// data of a hive, most of its bytes, is decoded without a chain of comparisons per digit.
inline constexpr std::array<std::int8_t, 256> kHexDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int digit = 0; digit < 10; ++digit)
        values['0' + digit] = static_cast<std::int8_t>(digit);
    for (int digit = 0; digit < 6; ++digit) {
        values['a' + digit] = static_cast<std::int8_t>(10 + digit);
        values['A' + digit] = static_cast<std::int8_t>(10 + digit);
    }
    return values;
}();

// The value of a hexadecimal digit in either case, or -1.
inline int hexDigitValue(char c)
{
    return kHexDigitValues[static_cast<unsigned char>(c)];
}

} // namespace kestrova::platform
