/*
 * Formats one startup registry value as a tab-separated listing line: the type by its platform
 * name or its number in hexadecimal, the data by its type, and the name and data fields with
 * control characters made visible. hexDigits underlies the numeric, type and byte forms, and
 * listedEntry joins the fields.
 */
#include "startup/EntryListing.h"

#include "platform/registry/ValueTypeName.h"
#include "system/RegistryText.h"
#include "system/ValueRendering.h"


namespace kestrova::startup {

using namespace platform;

namespace {

std::string hexDigits(std::uint64_t number, std::size_t width)
{
    std::string digits(width, '0');
    // Fills from the rightmost digit, four bits at a time; a number wider than width keeps only
    // its low digits, so 0x1234 at width 2 gives "34".
    for (std::size_t i = width; i-- > 0; number >>= 4)
        digits[i] = "0123456789abcdef"[number & 0xF];
    return digits;
}

// Bytes in the order given, most significant first.
std::string numberText(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t number = 0;
    for (const std::uint8_t byte : bytes)
        number = (number << 8) | byte;
    // Two digits per byte, so four bytes always give eight digits: bytes 00 00 00 2a give
    // "0x0000002a (42)".
    return "0x" + hexDigits(number, bytes.size() * 2) + " (" + std::to_string(number) + ")";
}

std::string byteList(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty())
            text += ',';
        text += hexDigits(byte, 2);
    }
    return text;
}

} // namespace

std::string registryTypeName(std::uint32_t type)
{
    if (const auto name = platform::valueTypeName(type))
        return std::string(*name);
    return "type 0x" + hexDigits(type, 8);
}

std::string listedData(const RegValueData& value)
{
    const auto& bytes = value.data;
    switch (value.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_LINK:
        return system::textFromRegistryString(bytes);
    case REG_MULTI_SZ:
        return system::renderMultiString(bytes, [] {});
    case REG_DWORD:
        // DWORD and QWORD data are stored little-endian, so the bytes are reversed before
        // numberText; data of the wrong size falls through to the byte list.
        if (bytes.size() == 4)
            return numberText(std::vector<std::uint8_t>(bytes.rbegin(), bytes.rend()));
        break;
    case REG_DWORD_BIG_ENDIAN:
        if (bytes.size() == 4)
            return numberText(bytes);
        break;
    case REG_QWORD:
        if (bytes.size() == 8)
            return numberText(std::vector<std::uint8_t>(bytes.rbegin(), bytes.rend()));
        break;
    default:
        break;
    }
    return byteList(bytes);
}

std::string visibleText(std::string_view text)
{
    constexpr char del = 0x7F;
    std::string visible;
    visible.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20) {
            visible += '^';
            // The code plus '@' is the caret letter, so code 0 gives ^@ and code 9 gives ^I.
            visible += static_cast<char>(code + '@');
        } else if (c == del) {
            visible += "^?";
        } else {
            visible += c;
        }
    }
    return visible;
}

std::string listedEntry(const StartupKey& key, std::string_view name, const RegValueData& value)
{
    return std::string(key.fullPath) + '\t' + visibleText(name) + '\t' + registryTypeName(value.type) + '\t' +
           visibleText(listedData(value)) + '\n';
}

} // namespace kestrova::startup
