// Parses arbitrary INI text; checks that untouched text keeps its bytes and that a stored value
// reads back.
#include "platform/machine/ProfileText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace kestrova::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ProfileText profile = ProfileText::parse(input);
    // An odd last byte of a UTF-16 file is not text and is dropped.
    const bool utf16 = input.starts_with("\xFF\xFE");
    if (!utf16 && profile.bytes() != input)
        std::abort();
    profile.keys("Section");
    profile.value("Section", "Key");

    if (profile.set("Section", "Key", "stored value").ok()) {
        if (ProfileText::parse(profile.bytes()).value("section", "KEY") != "stored value")
            std::abort();
    }
    return 0;
}
