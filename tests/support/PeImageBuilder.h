// Builds the smallest well-formed program image (PE32 or PE32+) with a given export table, for
// tests of the code that reads images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrova::testing {

enum class ImageBits { Bits32, Bits64 };

std::vector<std::uint8_t> buildPeImage(const std::vector<std::string>& exports, ImageBits bits = ImageBits::Bits64);

} // namespace kestrova::testing
