// The platform's version, as the machine's registry records it.
#pragma once

#include "platform/registry/Registry.h"

#include <cstdint>
#include <string>

namespace kestrova::system {

class VersionInfo {
public:
    explicit VersionInfo(platform::Registry& registry) : m_registry(registry) {}

    // Fills osPlatformId (2, the NT family) and osVersion: major, ".", minor, with one "0"
    // appended when that is shorter than four characters (Windows XP "5.10", Windows 7 "6.10").
    void GetOsVersion();

    std::int32_t osPlatformId = 0;
    std::string osVersion;

private:
    platform::Registry& m_registry;
};

std::string formatOsVersion(std::uint32_t major, std::uint32_t minor);

} // namespace kestrova::system
