/*
 * Turns a path into its drive root, asks the host for that drive's type and maps the type onto the
 * kind text that the scans read from driveKind. driveType keeps each answer per lower-cased root
 * for KnownTypeLifetime, so a scan over many files on one drive asks the host about once a second.
 * For a lettered root it also passes along that letter's Wine drive setting from the registry.
 */
#include "system/DriveInfo.h"

#include "platform/TextEncoding.h"
#include "platform/machine/DriveTypes.h"
#include "system/RegistryText.h"
#include "system/WellKnownKeys.h"

namespace kestrova::system {

using namespace platform;

std::string driveRootOf(std::string_view path)
{
    switch (path.size()) {
    case 0: return {};
    case 1: return std::string(path) + ":\\";
    case 2: return std::string(path) + "\\";
    case 3: return std::string(path);
    default: return std::string(path.substr(0, 3));
    }
}

std::uint32_t DriveInfo::driveType(const std::string& root)
{
    const auto now = std::chrono::steady_clock::now();
    // Lower-cased, so "C:\" and "c:\" share one cache entry.
    const std::string key = asciiLower(root);
    if (const auto known = m_knownTypes.find(key);
        known != m_knownTypes.end() && now - known->second.askedAt <= KnownTypeLifetime)
        return known->second.type;
    std::string setting;
    // Only a lettered root has a setting: for "c:\" the value named "c:" is read, and a missing
    // value gives an empty setting.
    if (root.size() >= 2 && root[1] == ':') {
        const std::string letter = asciiLower(root.substr(0, 2));
        setting = readStringValue(m_registry, HKEY_LOCAL_MACHINE, keys::WineDrives, letter).value_or("");
    }
    const std::uint32_t type = getDriveType(m_paths, root, setting);
    m_knownTypes[key] = {type, now};
    return type;
}

void DriveInfo::GetDriveKind(std::string_view path)
{
    switch (driveType(driveRootOf(path))) {
    case DRIVE_NO_ROOT_DIR: driveKind = "Drive Unavailable"; break;
    case DRIVE_REMOVABLE: driveKind = "Removable Drive"; break;
    case DRIVE_FIXED: driveKind = "Local Drive"; break;
    case DRIVE_REMOTE: driveKind = "Network Drive"; break;
    case DRIVE_CDROM: driveKind = "CDRom"; break;
    case DRIVE_RAMDISK: driveKind = "RamDisk"; break;
    default: break; // an unknown type leaves the last kind in place
    }
}

} // namespace kestrova::system
