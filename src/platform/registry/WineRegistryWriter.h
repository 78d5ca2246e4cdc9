// Writes a key tree as the text of a hive file, byte for byte as the platform writes it: the
// kept header, then, depth first in name order, every key that has values, a class, a link
// mark or no subkeys (keys with only subkeys are implied by their subkeys' paths).
#pragma once

#include "platform/Result.h"
#include "platform/registry/HiveFileText.h"
#include "platform/registry/RegistryKey.h"

#include <functional>
#include <string>
#include <string_view>

namespace kestrova::platform {

// `sizeHint` is the expected size of the text (say, that of the file last read), to reserve.
std::string writeWineRegistry(std::string_view header, const RegistryKey& root, std::size_t sizeHint = 0);

// Hands the text to `sink` in pieces of about a megabyte as it is made, so that the text of a
// large hive never stands whole in memory; stops at the first piece the sink refuses. Given the
// text of the file the tree was read from, a key that is still as its block there says is written
// as that block stands.
using TextSink = std::function<Status(std::string_view)>;
Status writeWineRegistry(std::string_view header, const RegistryKey& root, const TextSink& sink,
                         HiveFileText* fileText = nullptr);

} // namespace kestrova::platform
