// Any bytes given to the hive file reader are refused or read without a crash, a hang or a leak,
// and what is read writes back to text that reads back to the same text.
#include "platform/registry/LineReader.h"
#include "platform/registry/WineRegistryParser.h"
#include "platform/registry/WineRegistryWriter.h"

#include <cstdlib>

using namespace kestrova::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LineReader lines(std::string_view(reinterpret_cast<const char*>(data), size));
    RegistryKey root(u"", 0);
    const auto header = parseWineRegistry(lines, root, "fuzz.reg", 0);
    if (!header)
        return 0;
    const std::string written = writeWineRegistry(header.value(), root);
    LineReader writtenLines(written);
    RegistryKey again(u"", 0);
    const auto headerAgain = parseWineRegistry(writtenLines, again, "fuzz.reg", 0);
    if (!headerAgain || writeWineRegistry(headerAgain.value(), again) != written)
        std::abort();
    return 0;
}
