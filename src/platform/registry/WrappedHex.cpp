#include "platform/registry/WrappedHex.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kestrova::platform {

namespace {

constexpr std::size_t kLineLimit = 76;
constexpr std::string_view kIndent = "  ";

// Each byte's two hex digits and a comma, in the first three bytes of its entry: one four-byte
// store writes a byte (the fourth byte is overwritten by what follows).
constexpr std::array<std::array<char, 4>, 256> makeHexCells()
{
    std::array<std::array<char, 4>, 256> cells{};
    constexpr char digits[] = "0123456789abcdef";
    for (std::size_t byte = 0; byte < 256; ++byte)
        cells[byte] = {digits[byte >> 4], digits[byte & 15], ',', '\0'};
    return cells;
}

constexpr std::array<std::array<char, 4>, 256> kHexCells = makeHexCells();

} // namespace

// The number of bytes on a line is worked out once for the line, so that the bytes themselves go
// out without a check each: three quarters of a large hive's text is hex data.
void appendWrappedHex(std::string& out, std::span<const std::uint8_t> bytes, std::size_t column,
                      std::string_view lineBreak)
{
    const std::size_t start = out.size();
    // A continuation line carries 25 bytes, the first at least one; one more byte of room for the
    // last cell's fourth.
    const std::size_t lines = bytes.size() / 25 + 2;
    out.resize(start + bytes.size() * 3 + lines * (lineBreak.size() + kIndent.size()) + 1);
    char* o = out.data() + start;
    const std::uint8_t* byte = bytes.data();
    const std::uint8_t* const end = byte + bytes.size();
    while (byte != end) {
        // Each byte with its comma adds three characters to the line.
        const std::size_t onLine = (column > kLineLimit ? 0 : (kLineLimit - column) / 3) + 1;
        const bool lastLine = static_cast<std::size_t>(end - byte) <= onLine;
        const std::uint8_t* const lineEnd = lastLine ? end : byte + onLine;
        for (; byte != lineEnd; ++byte, o += 3)
            std::memcpy(o, kHexCells[*byte].data(), 4);
        if (lastLine) {
            --o; // no comma after the last byte
            break;
        }
        o = std::copy(lineBreak.begin(), lineBreak.end(), o);
        o = std::copy(kIndent.begin(), kIndent.end(), o);
        column = kIndent.size();
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
}

} // namespace kestrova::platform
