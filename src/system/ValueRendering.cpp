/*
 * Turns a stored value's bytes into text: the first four bytes as a signed decimal number, every
 * byte as hex digits, or a list's items joined by "; ". The hex and list renderers call the given
 * callback once per byte or unit so the windows keep handling events.
 */
#include "system/ValueRendering.h"

#include "platform/TextEncoding.h"

namespace kestrova::system {

std::string renderNumber(std::span<const std::uint8_t> bytes)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 4; ++i)
        bits |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    // Reading the bits as signed makes FF FF FF FF give "-1"; a single byte 2A gives "42".
    return std::to_string(static_cast<std::int32_t>(bits));
}

std::string renderHex(std::span<const std::uint8_t> bytes, const std::function<void()>& yieldToWindows)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // A byte below 16 gives one digit only: 0A gives "A".
        if (byte >= 16)
            text += digits[byte >> 4];
        text += digits[byte & 0x0F];
        yieldToWindows();
    }
    return text;
}

std::string renderMultiString(std::span<const std::uint8_t> bytes, const std::function<void()>& yieldToWindows)
{
    std::u16string units = platform::utf16FromBytes(bytes);
    // Without this, "a\0b\0\0" would read "a; b; ; " instead of "a; b".
    while (!units.empty() && units.back() == u'\0')
        units.pop_back();
    std::u16string joined;
    joined.reserve(units.size() + units.size() / 4);
    for (const char16_t unit : units) {
        if (unit == u'\0')
            joined += u"; ";
        else
            joined += unit;
        yieldToWindows();
    }
    return platform::toUtf8(joined);
}

} // namespace kestrova::system
