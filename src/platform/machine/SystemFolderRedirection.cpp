/*
 * Maps a Windows path under <windowsDir>\system32 to the matching path under syswow64. The Windows
 * folder and system32 are compared without regard to ASCII case, and the rest of the path is kept
 * as written. A prefix test alone would also accept system32x or the shared folders, so the
 * character after system32 is checked and the remainder is tested against the shared list.
 */
#include "platform/machine/SystemFolderRedirection.h"

#include "platform/TextEncoding.h"

#include <array>

namespace kestrova::platform {

namespace {

constexpr std::string_view SystemFolder = "\\system32";
constexpr std::string_view WowFolder = "\\syswow64";

// Below system32, reached by both kinds of program.
constexpr std::array<std::string_view, 5> SharedFolders = {"catroot", "catroot2", "drivers\\etc", "logfiles",
                                                           "spool"};

bool startsWithFolded(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Whether `rest` (what follows "system32\") lies in a shared folder: the folder itself or below it.
bool inSharedFolder(std::string_view rest)
{
    for (const auto shared : SharedFolders) {
        // The shared name must end the remainder or be followed by a backslash, so "spool" matches
        // spool\drivers but not spooler.
        if (startsWithFolded(rest, shared) && (rest.size() == shared.size() || rest[shared.size()] == '\\'))
            return true;
    }
    return false;
}

} // namespace

std::optional<std::string> redirectedFor32BitProgram(std::string_view windowsPath, std::string_view windowsDir)
{
    // Trailing backslashes are dropped so that "C:\Windows\" and "C:\Windows" give the same
    // folderEnd.
    while (windowsDir.ends_with('\\'))
        windowsDir.remove_suffix(1);
    const std::size_t folderEnd = windowsDir.size() + SystemFolder.size();
    if (windowsDir.empty() || !startsWithFolded(windowsPath, windowsDir) ||
        !startsWithFolded(windowsPath.substr(windowsDir.size()), SystemFolder))
        return std::nullopt;
    if (windowsPath.size() > folderEnd && windowsPath[folderEnd] != '\\')
        return std::nullopt; // system32x is another folder
    const std::string_view rest = windowsPath.size() > folderEnd + 1 ? windowsPath.substr(folderEnd + 1) : "";
    if (inSharedFolder(rest))
        return std::nullopt;
    // Only the system32 part is swapped, keeping the path's own casing: C:\windows\System32\x.dll
    // with windowsDir C:\Windows becomes C:\windows\syswow64\x.dll.
    return std::string(windowsPath.substr(0, windowsDir.size())) + std::string(WowFolder) +
           std::string(windowsPath.substr(folderEnd));
}

} // namespace kestrova::platform
