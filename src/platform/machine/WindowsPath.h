// The parts of an absolute Windows path (X:\a\b), normalised the way the platform normalises a
// path before it opens it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::platform {

struct WindowsPathParts {
    char driveLetter = 'c'; // lower case
    std::vector<std::string> components;
};

// Splits "X:\a\b", "X:/a/b", "X:\" or "X:" into its drive letter and components. Both slashes
// separate and repeated separators count as one; "." is dropped and ".." removes the component
// before it, never climbing above the drive's root. Trailing blanks and dots of the last
// component are dropped, as the platform does ("app.exe " opens app.exe).
// No value for anything else: UNC and device paths (\\server\share, \\?\C:\x), paths relative to
// the current folder or drive (a\b, \a, X:a), a drive that is not a letter, a NUL character.
std::optional<WindowsPathParts> splitWindowsPath(std::string_view path);

} // namespace kestrova::platform
