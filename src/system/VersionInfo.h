// The platform's version, as the machine's registry records it.
#pragma once

#include "platform/registry/Registry.h"

#include <cstdint>
#include <string>

namespace kestrova::system {

class VersionInfo {
public:
    explicit VersionInfo(platform::Registry& registry) : m_registry(registry) {}

    // Fills OsPlatformId (2, the NT family) and OsVersion: major, ".", minor, with one "0"
    // appended when that is shorter than four characters (Windows XP "5.10", Windows 7 "6.10").
    void GetOsVersion();

    std::int32_t OsPlatformId = 0;
    std::string OsVersion;

private:
    platform::Registry& m_registry;
};

std::string formatOsVersion(std::uint32_t major, std::uint32_t minor);

} // namespace kestrova::system
