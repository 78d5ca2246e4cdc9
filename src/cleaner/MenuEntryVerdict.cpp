/*
 * Judges a Wine-made menu entry by first checking its prefix folder, then, by the kind of target,
 * a Windows path, a host path or a ProgID inside that prefix. Each judge helper returns an
 * optional verdict in which nullopt means the case cannot be told, and judge turns that into a
 * kept, not-dead entry. Windows paths are resolved through the prefix's drive mapping and judged
 * only on fixed or RAM drives, and a shortcut is followed one step to the program it starts.
 * Prefix machines are opened lazily and cached per folder in m_prefixes, reusing the machine being
 * cleaned when the folder is the same one.
 */
#include "cleaner/MenuEntryVerdict.h"

#include "platform/TextEncoding.h"
#include "platform/machine/DriveTypes.h"
#include "platform/machine/ShellLink.h"
#include "platform/registry/Registry.h"
#include "system/RegistryText.h"
#include "system/WellKnownKeys.h"

#include <cctype>
#include <system_error>

namespace kestrova::cleaner {

namespace {

namespace fs = std::filesystem;

// A folder counts as a Wine prefix when it holds either its registry file system.reg or its
// dosdevices folder.
bool isPrefix(const fs::path& folder)
{
    return isPresent(folder / "system.reg") || isPresent(folder / "dosdevices");
}

// Whether `path` lies in `folder` (both absolute and normal).
bool isWithin(const fs::path& path, const fs::path& folder)
{
    // lexically_relative gives an empty path when the two cannot be related and one starting with
    // ".." when path lies outside; /p/drive_c/x against /p gives drive_c/x, and the folder itself
    // gives ".", which counts as within.
    const auto relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

MenuEntryVerdict dead(std::string why)
{
    return {true, std::move(why)};
}

// The prefix's own setting for the letter decides first, as it does for Wine; without its
// registry, the host file system of the drive's folder.
bool driveIsLocal(const platform::PathResolver& paths, platform::Machine* machine, char letter)
{
    // For 'D' the drive root is "D:\" and the setting's value name is "d:", lower-cased as it is
    // read under the WineDrives key.
    const std::string root{letter, ':', '\\'};
    const std::string name{static_cast<char>(std::tolower(static_cast<unsigned char>(letter))), ':'};
    // Without a machine, or without that value, an empty setting is passed and getDriveType
    // decides alone.
    const auto setting = machine ? system::readStringValue(machine->registry(), platform::HKEY_LOCAL_MACHINE,
                                                           system::keys::WineDrives, name)
                                 : std::nullopt;
    const auto type = platform::getDriveType(paths, root, setting.value_or(""));
    // Every other drive type makes a lookup Unknown, so its entry is kept.
    return type == platform::DRIVE_FIXED || type == platform::DRIVE_RAMDISK;
}

} // namespace

bool isPresent(const fs::path& path)
{
    // symlink_status does not follow links, so a dangling link counts as present; an error
    // reported by the query makes the path count as absent.
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error)) && !error;
}

MenuEntryVerdict MenuEntryJudge::judge(const WineMenuEntry& entry)
{
    const fs::path folder = entry.prefix.lexically_normal();
    // A relative prefix cannot be judged; the default verdict keeps the entry.
    if (!folder.is_absolute())
        return {};
    if (!isPresent(folder)) {
        // The folder that would hold the prefix is there, so the prefix was removed; otherwise
        // it may sit on a drive that is not mounted now.
        if (isPresent(folder.parent_path()))
            return dead("its prefix " + folder.string() + " is gone");
        return {};
    }
    // A present folder that is neither registry nor dosdevices holder is not judged.
    if (!isPrefix(folder))
        return {};
    std::optional<MenuEntryVerdict> verdict;
    switch (entry.kind) {
    case MenuTargetKind::WindowsPath:
        verdict = judgeWindowsPath(folder, entry.target);
        break;
    case MenuTargetKind::HostPath:
        verdict = judgeHostPath(folder, fs::path(entry.target).lexically_normal());
        break;
    case MenuTargetKind::ProgId:
        verdict = judgeFileType(folder, entry.target);
        break;
    }
    // A helper's nullopt, meaning the case cannot be told, becomes the default live verdict.
    return verdict.value_or(MenuEntryVerdict{});
}

MenuEntryJudge::Lookup MenuEntryJudge::lookUp(const fs::path& prefixFolder, const std::string& path)
{
    // Only a drive-letter path such as "C:\x" or "C:/x" is looked up; "C:" alone or a UNC path
    // gives Unknown.
    const bool hasDrive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
                          (path[2] == '\\' || path[2] == '/');
    if (!hasDrive)
        return {};
    const platform::PathResolver paths(prefixFolder);
    // prefix() may open the prefix's machine here to read the drive setting; a failed open leaves
    // it null and the host decides.
    if (!paths.driveRoot(path[0]) || !driveIsLocal(paths, prefix(prefixFolder).machine, path[0]))
        return {};
    if (auto found = paths.findExisting(path))
        return {Lookup::Present, std::move(*found)};
    return {Lookup::Missing, {}};
}

std::optional<MenuEntryVerdict> MenuEntryJudge::judgeWindowsPath(const fs::path& prefixFolder, const std::string& path)
{
    auto found = lookUp(prefixFolder, path);
    switch (found.presence) {
    case Lookup::Unknown: return std::nullopt;
    case Lookup::Missing: return dead(path + " is missing from " + prefixFolder.string());
    case Lookup::Present: break;
    }
    // An existing target goes on to judgeShortcut, which keeps anything that is not a shortcut.
    return judgeShortcut(prefixFolder, path, found.hostPath);
}

std::optional<MenuEntryVerdict> MenuEntryJudge::judgeHostPath(const fs::path& prefixFolder, const fs::path& path)
{
    if (isPresent(path))
        return judgeShortcut(prefixFolder, path.string(), path);
    // Only a path inside the prefix can be told missing for certain.
    if (!path.is_absolute() || !isWithin(path, prefixFolder))
        return std::nullopt;
    return dead(path.string() + " is missing");
}

// Wine's Start-menu entries start the shortcut, which an uninstaller that removes the program's
// folder may leave behind: such an entry is dead when the program the shortcut starts is gone.
std::optional<MenuEntryVerdict> MenuEntryJudge::judgeShortcut(const fs::path& prefixFolder, const std::string& shortcut,
                                                              const fs::path& hostPath)
{
    // An existing file that is not a .lnk (compared case-insensitively) keeps the entry.
    if (platform::asciiLower(hostPath.extension().string()) != ".lnk")
        return MenuEntryVerdict{};
    const auto target = platform::shellLinkTarget(hostPath);
    // A shortcut whose target cannot be read cannot be judged.
    if (!target)
        return std::nullopt;
    // The target is looked up as a Windows path of the same prefix, so a target on a non-local
    // drive or without a drive letter gives Unknown.
    switch (lookUp(prefixFolder, *target).presence) {
    case Lookup::Unknown: return std::nullopt;
    case Lookup::Present: return MenuEntryVerdict{};
    case Lookup::Missing: break;
    }
    return dead("the shortcut " + shortcut + " starts " + *target + ", which is missing from " + prefixFolder.string());
}

std::optional<MenuEntryVerdict> MenuEntryJudge::judgeFileType(const fs::path& prefixFolder, const std::string& progId)
{
    // An empty ProgID, or one holding a backslash, is not judged.
    if (progId.empty() || progId.find('\\') != std::string::npos)
        return std::nullopt;
    auto& known = prefix(prefixFolder);
    // A prefix whose machine failed to open cannot answer for file types.
    if (!known.machine)
        return std::nullopt;
    auto& registry = known.machine->registry();
    // Found under either the machine's or the user's classes, the type keeps the entry.
    for (const auto root : {platform::HKEY_LOCAL_MACHINE, platform::HKEY_CURRENT_USER}) {
        platform::RegHandle key = 0;
        if (registry.openKey(root, "Software\\Classes\\" + progId, platform::KEY_READ, key) ==
            platform::ERROR_SUCCESS) {
            (void)registry.closeKey(key);
            return MenuEntryVerdict{};
        }
    }
    return dead("the file type " + progId + " is not registered in " + prefixFolder.string());
}

MenuEntryJudge::Prefix& MenuEntryJudge::prefix(const fs::path& folder)
{
    // operator[] inserts an empty Prefix on first sight of a folder, so each folder is opened at
    // most once, and a failed load is remembered and not retried.
    auto& known = m_prefixes[folder];
    if (known.machine || known.loadFailed)
        return known;
    std::error_code error;
    // equivalent compares the files themselves, so another spelling of the current machine's
    // folder reuses it; on error it yields false and the folder is opened on its own.
    if (m_current && fs::equivalent(m_current->folder(), folder, error)) {
        known.machine = m_current;
        return known;
    }
    auto opened = platform::Machine::open(folder);
    if (!opened) {
        known.loadFailed = true;
        return known;
    }
    // owned keeps the opened machine alive as long as the judge, and machine points into it;
    // m_current is only borrowed.
    known.owned = std::move(*opened);
    known.machine = known.owned.get();
    return known;
}

} // namespace kestrova::cleaner
