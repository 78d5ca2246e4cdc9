// How GetRegValue turns a stored value into the text its callers compare and test.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace kestrova::system {

// The first four bytes as a signed little-endian number (missing high bytes are zero), in
// decimal: binary values of up to 8 bytes and dwords.
std::string renderNumber(std::span<const std::uint8_t> bytes);
// Each byte as capital hexadecimal digits without a leading zero, no separators: 01 0A FF gives
// "1AFF". Yields after every byte, as long values take a while.
std::string renderHex(std::span<const std::uint8_t> bytes, const std::function<void()>& yieldToWindows);
// The items of a list, joined by "; ". The terminators that end the list are not items; a list
// stored without them reads the same.
std::string renderMultiString(std::span<const std::uint8_t> bytes, const std::function<void()>& yieldToWindows);

} // namespace kestrova::system
