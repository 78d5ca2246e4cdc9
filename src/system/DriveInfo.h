// The kind of drive a path lies on, for the scans that must not remove an entry whose file is
// only out of reach (a network share not connected, a medium not inserted).
#pragma once

#include "platform/machine/PathResolver.h"
#include "platform/registry/Registry.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kestrova::system {

class DriveInfo {
public:
    DriveInfo(const platform::PathResolver& paths, platform::Registry& registry)
        : m_paths(paths), m_registry(registry)
    {
    }

    // Classifies the drive of a path or drive letter into driveKind ("Local Drive", "Network
    // Drive", ...); a type the table does not know leaves driveKind as it was.
    void GetDriveKind(std::string_view path);

    std::string driveKind;

private:
    std::uint32_t driveType(const std::string& root);

    struct KnownType {
        std::uint32_t type;
        std::chrono::steady_clock::time_point askedAt;
    };
    // A scan asks about thousands of paths on the same few drives; asking the host about each
    // (the drive's file system, its block device) would cost more than the scan. A drive that
    // changes meanwhile (a medium inserted, a setting changed) is seen within a second.
    static constexpr std::chrono::seconds KnownTypeLifetime{1};

    const platform::PathResolver& m_paths;
    platform::Registry& m_registry;
    std::map<std::string, KnownType> m_knownTypes; // by the lower-case root path
};

// The root path the drive query is given: the first three characters of a longer text, "c:\"
// for one character c, the two characters and "\" for two, three characters as they are.
std::string driveRootOf(std::string_view path);

} // namespace kestrova::system
