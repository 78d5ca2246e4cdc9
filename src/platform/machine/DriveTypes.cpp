/*
 * Maps a drive root path to a drive type. The letter is parsed from the root path, and the
 * resolver must find a folder for that letter; then a known type name in the Wine drive setting
 * wins over what the host file system says.
 */
#include "platform/machine/DriveTypes.h"

#include "platform/TextEncoding.h"
#include "platform/machine/HostFileSystem.h"

#include <array>
#include <utility>

namespace kestrova::platform {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Accepts only "X:" or "X:" followed by one slash of either kind, so "C:\dir" and "1:" give no
// value; the letter is returned in the case it was given.
std::optional<char> rootPathLetter(std::string_view rootPath)
{
    if (rootPath.size() < 2 || rootPath.size() > 3 || !isAsciiLetter(rootPath[0]) || rootPath[1] != ':')
        return std::nullopt;
    if (rootPath.size() == 3 && rootPath[2] != '\\' && rootPath[2] != '/')
        return std::nullopt;
    return rootPath[0];
}

} // namespace

std::optional<std::uint32_t> driveTypeFromWineSetting(std::string_view setting)
{
    static const std::array<std::pair<std::string_view, std::uint32_t>, 5> names{{
        {"hd", DRIVE_FIXED},
        {"network", DRIVE_REMOTE},
        {"cdrom", DRIVE_CDROM},
        {"floppy", DRIVE_REMOVABLE},
        {"ramdisk", DRIVE_RAMDISK},
    }};
    for (const auto& [name, type] : names)
        if (equalsIgnoringAsciiCase(setting, name))
            return type;
    return std::nullopt;
}

std::uint32_t getDriveType(const PathResolver& resolver, std::string_view rootPath,
                           std::string_view wineDriveSetting)
{
    const auto letter = rootPathLetter(rootPath);
    if (!letter)
        return DRIVE_NO_ROOT_DIR;
    const auto root = resolver.driveRoot(*letter);
    if (!root)
        return DRIVE_NO_ROOT_DIR;
    // The setting is read only after the drive root is found, so a configured type never hides a
    // missing drive.
    if (const auto configured = driveTypeFromWineSetting(wineDriveSetting))
        return *configured;
    return hostDriveType(*root);
}

} // namespace kestrova::platform
