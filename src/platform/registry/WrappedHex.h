// Binary data as the platform writes it in its registry files and its .reg exports: two hex
// digits a byte, separated by commas, with a line broken after the byte whose comma takes it past
// 76 characters; a continuation line starts with two spaces.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kestrova::platform {

// Appends the bytes to `out`, whose current line already holds `column` characters. The line
// break is `lineBreak` ("\\\n" in a hive, "\\\r\n" in a .reg file); the last byte ends without a
// comma or line end.
void appendWrappedHex(std::string& out, std::span<const std::uint8_t> bytes, std::size_t column,
                      std::string_view lineBreak);

} // namespace kestrova::platform
