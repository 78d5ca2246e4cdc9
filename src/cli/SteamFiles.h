// What the prefix search reads from Steam's own text files (libraryfolders.vdf, appmanifest_*.acf):
// a nesting of quoted keys with quoted values or braced blocks. Only the key/value pairs are of
// use here, in the order they appear; the nesting is ignored.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova::cli {

// Every "key" "value" pair of the text, at any depth. Backslash escapes (\\, \") are undone.
// Text that does not follow the format ends the reading; what was read before it is kept.
std::vector<std::pair<std::string, std::string>> steamKeyValues(std::string_view text);

// The values of every pair whose key is `key` (case-insensitive, as Steam treats keys).
std::vector<std::string> steamValuesOf(std::string_view text, std::string_view key);

} // namespace kestrova::cli
