// The text of a .reg file as a test reads it: a UTF-16LE file (exports, undo files) as UTF-8,
// an 8-bit one as it is.
#pragma once

#include "platform/TextEncoding.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kestrova::testing {

inline std::string readRegFileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string bytes = read.str();
    if (!bytes.starts_with("\xFF\xFE"))
        return bytes;
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        units +=
            static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    return platform::toUtf8(units);
}

} // namespace kestrova::testing
