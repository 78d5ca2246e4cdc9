// Reads arbitrary bytes as a Windows shortcut.
#include "platform/machine/ShellLink.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)kestrova::platform::shellLinkTarget(std::span<const std::uint8_t>(data, size));
    return 0;
}
