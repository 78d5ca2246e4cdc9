// Small helpers shared by the registry tests: parsing or writing hive text in memory.
#pragma once

#include "platform/Result.h"
#include "platform/registry/RegistryKey.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::platform::testing {

using kestrova::testing::readFile;
using kestrova::testing::TempFolder;
using kestrova::testing::writeFile;

struct ParsedText {
    std::string header;
    KeyPtr root;
};
Result<ParsedText> parseText(std::string_view text, FileTime loadTime = 0);
// Parses and writes back; the error's description when the text is refused.
std::string roundTrip(std::string_view text);

// The bytes of a string value as stored: UTF-16LE with its terminator.
std::vector<std::uint8_t> storedString(std::u16string_view text);

} // namespace kestrova::platform::testing
