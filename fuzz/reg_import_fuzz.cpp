// Any bytes given to the .reg file reader are refused or read without a crash, a hang or a leak,
// and every value read writes back to a line that reads back to the same type and bytes.
#include "platform/regedit/RegFileParser.h"
#include "platform/regedit/RegValueLine.h"

#include <cstdlib>

using namespace kestrova::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto content = parseRegFile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.reg");
    if (!content)
        return 0;
    const std::string start = std::string(headerLine(content->format)) + "\r\n\r\n[HKEY_CURRENT_USER\\F]\r\n";
    for (const RegFileKey& key : content->keys)
        for (const RegFileValue& value : key.values) {
            // Odd-length string data cannot be 8-bit text: the one form that is not exact.
            if (value.remove || (hexIsEightBitText(value.value.type, content->format) && value.value.data.size() % 2))
                continue;
            const auto again = parseRegFile(start + regValueLine(value.name, value.value, content->format), "again");
            if (!again || again->keys[0].values[0].name != value.name || again->keys[0].values[0].value != value.value)
                std::abort();
        }
    return 0;
}
