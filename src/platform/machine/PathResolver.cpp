/*
 * Turns Windows paths of the machine into host paths and back. A letter's host folder comes from
 * its entry under dosDevices(), cached per letter for DriveLinkLifetime. Components are matched as
 * written first, and case-folded through DirectoryCache when absent. Inside a steady view,
 * resolution goes through listings only, and paths found missing are remembered for that view.
 */
#include "platform/machine/PathResolver.h"

#include "platform/machine/WindowsPath.h"

#include <sys/stat.h>

namespace kestrova::platform {

namespace {

bool isFolder(const std::filesystem::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry's own type bits (a link is not followed), or no value when there is no entry.
std::optional<mode_t> entryMode(const std::filesystem::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    return info.st_mode;
}

// The number of leading components of `path` that `root` has, when `root` is a prefix of it.
std::optional<std::size_t> rootDepth(const std::filesystem::path& root, const std::filesystem::path& path)
{
    // Compares component by component; for example, root /m/drive_c against /m/drive_c/x gives 3
    // ("/", "m", "drive_c").
    auto rootPart = root.begin();
    auto part = path.begin();
    std::size_t depth = 0;
    for (; rootPart != root.end(); ++rootPart, ++part, ++depth) {
        if (rootPart->empty() && std::next(rootPart) == root.end())
            break; // the empty name after a trailing slash
        if (part == path.end() || *part != *rootPart)
            return std::nullopt;
    }
    return depth;
}

} // namespace

PathResolver::PathResolver(std::filesystem::path machineFolder)
    : m_machineFolder(std::filesystem::absolute(machineFolder).lexically_normal())
{
}

std::optional<std::filesystem::path> PathResolver::driveTarget(char letter) const
{
    // Setting that bit lowers an ASCII capital, so 'C' becomes 'c'; anything that does not land in
    // a..z is refused.
    const char lower = static_cast<char>(letter | 0x20);
    if (lower < 'a' || lower > 'z')
        return std::nullopt;
    // A scan resolves hundreds of thousands of paths on the same few drives; a drive letter
    // re-pointed meanwhile is seen within a second.
    CachedDrive& cached = m_drives[static_cast<std::size_t>(lower - 'a')];
    const auto now = std::chrono::steady_clock::now();
    // A letter is read again when it was never read or its reading is older than
    // DriveLinkLifetime; a missing letter is cached as no value as well.
    if (!cached.readAt || now - *cached.readAt > DriveLinkLifetime) {
        cached.target = readDriveTarget(lower);
        cached.readAt = now;
    }
    return cached.target;
}

std::optional<std::filesystem::path> PathResolver::readDriveTarget(char lower) const
{
    const std::filesystem::path entry = dosDevices() / std::string{lower, ':'};
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(entry, error);
    if (error)
        return isFolder(entry) ? std::optional{entry} : std::nullopt;
    // A relative link is relative to the folder it lies in, as the kernel reads it.
    return (target.is_absolute() ? target : dosDevices() / target).lexically_normal();
}

std::optional<std::filesystem::path> PathResolver::driveRoot(char letter) const
{
    auto target = driveTarget(letter);
    if (!target || !isFolder(*target))
        return std::nullopt;
    return target;
}

std::optional<std::filesystem::path> PathResolver::toHostPath(std::string_view windowsPath) const
{
    auto resolved = resolve(windowsPath);
    if (!resolved)
        return std::nullopt;
    return std::move(resolved->path);
}

std::optional<std::filesystem::path> PathResolver::findExisting(std::string_view windowsPath) const
{
    auto found = findExistingEntry(windowsPath);
    if (!found)
        return std::nullopt;
    return std::move(found->path);
}

std::optional<PathResolver::ExistingEntry> PathResolver::findExistingEntry(std::string_view windowsPath) const
{
    const auto view = currentSteadyView();
    // A path already found missing in this view is answered without touching the file system.
    if (m_missingInView.contains(view, windowsPath))
        return std::nullopt;
    auto resolved = resolve(windowsPath);
    // Only a path that resolved but is absent is remembered; an unparsable path or an unknown
    // drive is not.
    if (resolved && !resolved->exists)
        m_missingInView.remember(view, windowsPath);
    if (!resolved || !resolved->exists)
        return std::nullopt;
    return ExistingEntry{std::move(resolved->path), resolved->isRegularFile};
}

std::optional<PathResolver::Resolved> PathResolver::resolve(std::string_view windowsPath) const
{
    const auto parts = splitWindowsPath(windowsPath);
    if (!parts)
        return std::nullopt;
    const auto root = driveTarget(parts->driveLetter);
    if (!root)
        return std::nullopt;
    if (parts->components.empty())
        return isFolder(*root) ? std::optional<Resolved>({*root, true}) : std::nullopt;
    if (m_cache.inSteadyView())
        return resolveThroughListings(*root, parts->components);

    // Most paths are written with the case they are stored in: one test settles them.
    std::filesystem::path whole = *root;
    for (const auto& component : parts->components)
        whole /= component;
    // entryMode uses lstat, so a dangling link at the exact path still counts as existing.
    if (const auto mode = entryMode(whole))
        return Resolved{std::move(whole), true, S_ISREG(*mode)};
    // Most often only the last name is missing, or written in another case: its folder settles it.
    const std::filesystem::path parent = whole.parent_path();
    // When the parent can be listed, its answer is final: the folded name when one matches,
    // otherwise the last name as written, with exists false.
    if (const auto last = m_cache.lookUpFolded(parent, parts->components.back()); last.folderListed)
        return Resolved{parent / last.name.value_or(parts->components.back()), last.name.has_value(),
                        last.isRegularFile};
    if (!isFolder(*root))
        return std::nullopt;

    std::filesystem::path resolved = *root;
    auto component = parts->components.begin();
    for (; component != parts->components.end(); ++component) {
        if (entryMode(resolved / *component)) {
            resolved /= *component;
            continue;
        }
        // A component absent as written is looked up case-folded in the folder built so far; a
        // miss stops the walk, and the rest are appended as written.
        const auto stored = m_cache.findFolded(resolved, *component);
        if (!stored)
            break;
        resolved /= *stored;
    }
    const bool exists = component == parts->components.end();
    for (; component != parts->components.end(); ++component)
        resolved /= *component;
    return Resolved{std::move(resolved), exists};
}

std::optional<PathResolver::Resolved>
PathResolver::resolveThroughListings(const std::filesystem::path& root, const std::vector<std::string>& components) const
{
    std::filesystem::path resolved = root;
    bool isRegularFile = false;
    auto component = components.begin();
    for (; component != components.end(); ++component) {
        const auto found = m_cache.lookUpFolded(resolved, *component);
        // A missing folder deeper down is only a missing path; no value is given only when the
        // drive's folder cannot be listed.
        if (!found.folderListed && component == components.begin())
            return std::nullopt; // the drive's folder is gone
        if (!found.name)
            break;
        resolved /= *found.name;
        isRegularFile = found.isRegularFile;
    }
    const bool exists = component == components.end();
    for (; component != components.end(); ++component)
        resolved /= *component;
    // isRegularFile belongs to the last matched entry, so it counts only when every component
    // matched.
    return Resolved{std::move(resolved), exists, exists && isRegularFile};
}

std::optional<std::string> PathResolver::toWindowsPath(const std::filesystem::path& hostPath) const
{
    const std::filesystem::path path = std::filesystem::absolute(hostPath).lexically_normal();
    std::optional<char> bestLetter;
    std::size_t bestDepth = 0;
    // Every letter is tried, so the deepest root wins: for /m/x, a drive at /m (depth 2) beats one
    // at / (depth 1). On equal depth the earlier letter stays.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const auto root = driveRoot(letter);
        if (!root)
            continue;
        const auto depth = rootDepth(*root, path);
        if (depth && (!bestLetter || *depth > bestDepth)) {
            bestLetter = letter;
            bestDepth = *depth;
        }
    }
    if (!bestLetter)
        return std::nullopt;

    // For example, root /m/d for letter d and host path /m/d/x/y give D:\x\y.
    std::string windowsPath{static_cast<char>(*bestLetter - 'a' + 'A'), ':'};
    auto part = path.begin();
    std::advance(part, static_cast<std::ptrdiff_t>(bestDepth));
    for (; part != path.end(); ++part) {
        const std::string name = part->string();
        if (name.empty())
            continue; // the empty name after a trailing slash
        // A host name that holds a backslash cannot be one Windows component, so no path is given.
        if (name.find('\\') != std::string::npos)
            return std::nullopt;
        windowsPath += '\\';
        windowsPath += name;
    }
    // A path equal to the drive's root gives "C:\" rather than "C:".
    if (windowsPath.size() == 2)
        windowsPath += '\\';
    return windowsPath;
}

} // namespace kestrova::platform
