// The platform's status codes that the registry and process layers answer with.
#pragma once

#include <cstdint>

namespace kestrova::platform {

using WinStatus = std::int32_t;

inline constexpr WinStatus ERROR_SUCCESS = 0;
inline constexpr WinStatus ERROR_FILE_NOT_FOUND = 2;
inline constexpr WinStatus ERROR_PATH_NOT_FOUND = 3;
inline constexpr WinStatus ERROR_ACCESS_DENIED = 5;
inline constexpr WinStatus ERROR_INVALID_HANDLE = 6;
inline constexpr WinStatus ERROR_INVALID_PARAMETER = 87;
inline constexpr WinStatus ERROR_MORE_DATA = 234;
inline constexpr WinStatus ERROR_NO_MORE_ITEMS = 259;
inline constexpr WinStatus ERROR_KEY_DELETED = 1018;
inline constexpr WinStatus ERROR_WRITE_PROTECT = 19;

} // namespace kestrova::platform
