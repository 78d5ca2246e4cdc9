// The platform's drive types, for a drive letter of the machine.
#pragma once

#include "platform/machine/PathResolver.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrova::platform {

inline constexpr std::uint32_t DRIVE_UNKNOWN = 0;
inline constexpr std::uint32_t DRIVE_NO_ROOT_DIR = 1;
inline constexpr std::uint32_t DRIVE_REMOVABLE = 2;
inline constexpr std::uint32_t DRIVE_FIXED = 3;
inline constexpr std::uint32_t DRIVE_REMOTE = 4;
inline constexpr std::uint32_t DRIVE_CDROM = 5;
inline constexpr std::uint32_t DRIVE_RAMDISK = 6;

// The drive type a type name of Wine's drive settings stands for ("hd", "network", "cdrom",
// "floppy", "ramdisk", in any case); no value for any other text.
std::optional<std::uint32_t> driveTypeFromWineSetting(std::string_view setting);

// The type of the drive whose root path is `rootPath` ("C:\", also "C:" or "C:/").
// `wineDriveSetting` is the machine's setting for that letter (the value named "c:" under
// HKLM\Software\Wine\Drives, "" when there is none); a known type name there decides. Otherwise
// the host file system of the drive's folder does. A root path that names no drive letter (such
// as "\:\") and a letter that is missing or whose link is dangling give DRIVE_NO_ROOT_DIR.
std::uint32_t getDriveType(const PathResolver& resolver, std::string_view rootPath,
                           std::string_view wineDriveSetting);

} // namespace kestrova::platform
