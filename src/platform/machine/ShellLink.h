// The program a Windows shortcut (.lnk) starts, read from the link's location information: the
// local path recorded when the shortcut was made. Wine's menu entries for Start-menu shortcuts
// start the shortcut, so whether such an entry still starts anything is told by this path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace kestrova::platform {

// The local target path ("C:\Program Files\Tool\tool.exe") of a shell link, or nothing when the
// bytes are not a shell link or it records no local path (a network target, a shell item only).
std::optional<std::string> shellLinkTarget(std::span<const std::uint8_t> link);
// The same for a file; nothing when it cannot be read or is larger than any shortcut.
std::optional<std::string> shellLinkTarget(const std::filesystem::path& file);

} // namespace kestrova::platform
