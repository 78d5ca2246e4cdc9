// Reads the text of a hive file ("WINE REGISTRY Version 2") into a key tree.
//
// The input is refused whole, with the file name and the 1-based line, at the first thing that
// is not well formed: a wrong first line, a malformed key or value line, an unterminated name
// or string, bad hex data, a hex continuation at the end of the file, a line of anything else.
#pragma once

#include "platform/Result.h"
#include "platform/registry/FileTime.h"
#include "platform/registry/LineReader.h"
#include "platform/registry/RegistryKey.h"

#include <string>
#include <string_view>

namespace kestrova::platform {

inline constexpr std::string_view kWineRegistrySignature = "WINE REGISTRY Version 2";
// Keys nested deeper than this are refused, as the platform refuses them.
inline constexpr std::size_t kMaxKeyDepth = 512;

// Reads every key into `root` (a fresh key, which stands for `[]`) and returns the header: the
// text before the first key line, without the empty line that precedes every key. Keys whose
// time the file does not give get `loadTime`.
Result<std::string> parseWineRegistry(LineReader& lines, RegistryKey& root, std::string_view fileName,
                                      FileTime loadTime);

} // namespace kestrova::platform
