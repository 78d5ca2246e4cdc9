// The kind of drive a path lies on, for the scans that must not remove an entry whose file is
// only out of reach (a network share not connected, a medium not inserted).
#pragma once

#include "platform/machine/PathResolver.h"
#include "platform/registry/Registry.h"

#include <string>
#include <string_view>

namespace kestrova::system {

class DriveInfo {
public:
    DriveInfo(const platform::PathResolver& paths, platform::Registry& registry)
        : m_paths(paths), m_registry(registry)
    {
    }

    // Classifies the drive of a path or drive letter into DriveKind ("Local Drive", "Network
    // Drive", ...); a type the table does not know leaves DriveKind as it was.
    void GetDriveKind(std::string_view path);

    std::string DriveKind;

private:
    const platform::PathResolver& m_paths;
    platform::Registry& m_registry;
};

// The root path the drive query is given: the first three characters of a longer text, "c:\"
// for one character c, the two characters and "\" for two, three characters as they are.
std::string driveRootOf(std::string_view path);

} // namespace kestrova::system
