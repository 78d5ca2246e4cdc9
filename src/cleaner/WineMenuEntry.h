// What a desktop menu entry written by Wine's menu builder starts: the prefix named in its Exec
// line and, in that prefix, a Windows program or shortcut, a host file handed to Wine's `start
// /unix`, or a registered file type opened with `start /ProgIDOpen`. Entries whose Exec line
// does not start Wine are not Wine's and are never read as such.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cleaner {

enum class MenuTargetKind {
    WindowsPath, // C:\…\program.exe or a shortcut (.lnk) in the prefix
    HostPath,    // a host path given to `wine start /unix`
    ProgId,      // a file type opened by `wine start /ProgIDOpen`
};

struct WineMenuEntry {
    std::filesystem::path prefix; // WINEPREFIX, else the default ~/.wine
    MenuTargetKind kind = MenuTargetKind::WindowsPath;
    std::string target;
    std::string icon;                   // Icon=, a name in the icon theme or a path
    std::vector<std::string> mimeTypes; // MimeType=, for file-type entries
};

// Reads the [Desktop Entry] group of a .desktop file. `home` is the user's home folder, for the
// default prefix. Nothing for entries that do not start Wine or whose Exec line cannot be read.
std::optional<WineMenuEntry> readWineMenuEntry(std::string_view desktopFile, const std::filesystem::path& home);

// Splits an Exec value (already unescaped as a desktop string) into its arguments by the
// quoting rules desktops apply to it: blanks separate, double quotes group (with \" \\ \` \$
// escapes inside), single quotes group literally, and a backslash outside quotes takes the next
// character as it is — Wine's menu builder escapes blanks and backslashes of Windows paths that
// way. Nothing when a quote is left open.
std::optional<std::vector<std::string>> splitExecLine(std::string_view exec);

} // namespace kestrova::cleaner
