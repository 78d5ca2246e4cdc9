// Saving a file so that it is either wholly the old or wholly the new content, whatever happens.
#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <string_view>

namespace kestrova::platform {

enum class Durability {
    Flushed,   // on the disk when the call returns: for files that hold the only copy of data
    Unflushed, // left to the system to write out: for copies, which a crash cannot make wrong,
               // only missing (the rename still replaces the old file whole or not at all)
};

// Writes `bytes` to a temporary file in the same folder, flushes it to the disk (unless told
// otherwise) and renames it over `file`. An existing file keeps its permission bits; a new one
// gets 0666 less the umask. When `file` is a symbolic link, the file it points to is replaced
// and the link stays.
Status writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                           Durability durability = Durability::Flushed);

} // namespace kestrova::platform
