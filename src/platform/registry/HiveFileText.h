// The text of the hive file a key tree was read from, read back so that a save can write each key
// that did not change as its block stands in the file (RegistryKey::fileText) instead of making
// its text anew: most keys of a large hive are as they were read, and copying their text costs a
// fraction of formatting it.
//
// Blocks are asked for in the file's order as a rule, so they are served from a stretch of the
// file read a megabyte at a time.
#pragma once

#include "platform/machine/RegularFile.h"
#include "platform/registry/FileStamp.h"
#include "platform/registry/RegistryKey.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kestrova::platform {

class HiveFileText {
  public:
    // The file, when it is still the version with that stamp: replaced or rewritten since, its
    // blocks would not say what they said.
    static std::optional<HiveFileText> open(const std::filesystem::path& file, const FileStamp& version);
    // Appends the span's bytes to `out`; false, with `out` as it was, when the file no longer
    // holds them all.
    bool appendTo(std::string& out, FileTextSpan span);

  private:
    explicit HiveFileText(RegularFile file) : m_file(std::move(file)) {}

    RegularFile m_file;
    std::string m_stretch; // the bytes of the file from m_stretchStart on
    std::uint64_t m_stretchStart = 0;
};

} // namespace kestrova::platform
