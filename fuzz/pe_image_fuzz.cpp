// Reads the export names of arbitrary bytes as a program image.
#include "platform/process/PeImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)kestrova::platform::exportedNames(std::span<const std::uint8_t>(data, size));
    return 0;
}
