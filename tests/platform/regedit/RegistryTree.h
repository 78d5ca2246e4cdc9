// Reading a subtree through the registry's interface, so that tests can compare the registry
// before and after an export and import, key by key and byte by byte.
#pragma once

#include "platform/registry/Registry.h"

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova::platform::testing {

struct KeyContent {
    std::string path; // below the subtree's top, "" for the top
    std::vector<std::pair<std::string, RegValueData>> values;
    bool operator==(const KeyContent&) const = default;
};

// Depth first, in the registry's order; empty when the key does not exist.
std::vector<KeyContent> readSubtree(Registry& registry, RegHandle root, std::string_view path);
bool keyExists(Registry& registry, RegHandle root, std::string_view path);

// UTF-8 text as a UTF-16LE file with its byte-order mark.
std::string utf16File(std::string_view text);

void PrintTo(const KeyContent& key, std::ostream* out);

} // namespace kestrova::platform::testing
