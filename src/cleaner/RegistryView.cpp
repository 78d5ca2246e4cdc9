/*
 * Maps a key's path in the machine's own view to its place in a given view, and decides which view
 * scans the key. keyPath and classesPath do the mapping. sharedByViews walks the 32-bit path below
 * Wow6432Node and asks the registry whether any step is a link. scans and fileView build their
 * answers on those two. registryViewsOf reads the header of system.reg to choose one view or two.
 */
#include "cleaner/RegistryView.h"

#include "platform/TextEncoding.h"
#include "platform/registry/KeyPath.h"

#include <fstream>

namespace kestrova::cleaner {

namespace {

constexpr std::string_view Wow64Node = "Wow6432Node";
constexpr std::string_view ClassesKey = "Software\\Classes";
constexpr std::string_view SoftwareKey = "Software";

// The rest of `path` after `key` ("" for the key itself, "\..." below it), when the path is the
// key or lies below it.
std::optional<std::string_view> below(std::string_view path, std::string_view key)
{
    if (path.size() < key.size() || !platform::equalsIgnoringAsciiCase(path.substr(0, key.size()), key))
        return std::nullopt;
    // below("Software\\Classes\\X", "Software\\Classes") returns "\\X"; the check after it rejects
    // a mere name prefix such as "SoftwareX" under "Software".
    const std::string_view rest = path.substr(key.size());
    if (!rest.empty() && rest.front() != '\\')
        return std::nullopt;
    return rest;
}

bool isLinkKey(platform::Registry& registry, platform::RegHandle root, std::string_view path)
{
    platform::RegHandle key = 0;
    // The link key itself is opened, not its target, so that its link value can be read.
    if (registry.openKey(root, path, platform::KEY_READ, key, platform::LinkHandling::OpenLinkItself) !=
        platform::ERROR_SUCCESS)
        return false;
    platform::RegValueData target;
    const std::string linkValue = platform::toUtf8(platform::kLinkValueName);
    // A key counts as a link only when its link value exists and has the link type. A failed open
    // or query counts as no link.
    const bool link = registry.queryValue(key, linkValue, target) == platform::ERROR_SUCCESS &&
                      target.type == platform::REG_LINK;
    registry.closeKey(key);
    return link;
}

} // namespace

std::optional<std::string> RegistryView::keyPath(system::RegRoot root, std::string_view ownPath) const
{
    // In the own view, every key lies where its own path says.
    if (!m_is32Bit)
        return std::string(ownPath);
    if (root == system::ClassesRoot)
        return classesPath(ownPath);
    // Only HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER have 32-bit places besides the classes root.
    if (root != system::LocalMachine && root != system::CurrentUser)
        return std::nullopt;
    // Classes is tested before Software, since it lies below Software: CurrentUser
    // "Software\\Classes\\CLSID\\X" becomes "Software\\Classes\\Wow6432Node\\CLSID\\X".
    if (const auto rest = below(ownPath, ClassesKey))
        return std::string(ClassesKey) + "\\" + std::string(Wow64Node) + std::string(*rest);
    // Only the machine's Software is redirected; a user's Software keys outside Classes give no
    // value.
    if (const auto rest = below(ownPath, SoftwareKey); rest && root == system::LocalMachine)
        return std::string(SoftwareKey) + "\\" + std::string(Wow64Node) + std::string(*rest);
    return std::nullopt;
}

std::string RegistryView::classesPath(std::string_view ownPath) const
{
    if (!m_is32Bit)
        return std::string(ownPath);
    // The empty path maps to the node itself, with no trailing backslash.
    return ownPath.empty() ? std::string(Wow64Node) : std::string(Wow64Node) + "\\" + std::string(ownPath);
}

bool RegistryView::scans(platform::Registry& registry, system::RegRoot root, std::string_view ownPath) const
{
    if (!m_is32Bit)
        return true;
    return keyPath(root, ownPath).has_value() && !sharedByViews(registry, root, ownPath);
}

FileView RegistryView::fileView(platform::Registry& registry, system::RegRoot root, std::string_view ownPath) const
{
    // A shared key is reported as EitherView whichever view asks, so the files it names are looked
    // for in both.
    if (sharedByViews(registry, root, ownPath))
        return FileView::EitherView;
    return m_is32Bit ? FileView::Wow32 : FileView::Native;
}

bool RegistryView::sharedByViews(platform::Registry& registry, system::RegRoot root, std::string_view ownPath) const
{
    // A 32-bit machine has only one view, so nothing can be shared.
    if (!m_has32BitView)
        return false;
    // The wow32 mapping is used whatever this view is, because links live only in the 32-bit view.
    const auto path = wow32().keyPath(root, ownPath);
    const auto rootKey = system::RegistryAccess::rootHandle(root);
    if (!path || !rootKey)
        return false;
    // Every key from the first one below Wow6432Node down to the key itself may be the link.
    const std::size_t node = platform::asciiLower(*path).find(platform::asciiLower(Wow64Node));
    // For "Software\\Wow6432Node\\Classes\\TypeLib\\X" the search starts after the node, so the
    // prefixes tested are "...\\Classes", then "...\\Classes\\TypeLib", then the whole path, where
    // end is npos.
    for (std::size_t end = path->find('\\', node + Wow64Node.size() + 1);; end = path->find('\\', end + 1)) {
        if (isLinkKey(registry, *rootKey, std::string_view(*path).substr(0, end)))
            return true;
        // The whole path was tested last, with end as npos; nothing longer remains.
        if (end == std::string::npos)
            return false;
    }
}

std::vector<RegistryView> registryViewsOf(const std::filesystem::path& machineFolder)
{
    // The header of the machine's hive, up to its first key, names its architecture.
    std::ifstream hive(machineFolder / "system.reg");
    std::string line;
    bool is32Bit = false;
    // Reading stops at the first key line or at the end of the file. A missing file gives no
    // lines, so is32Bit stays false.
    while (std::getline(hive, line) && !line.starts_with('[')) {
        // The text after "#arch=" is compared; a later arch line overrides an earlier one.
        if (line.starts_with("#arch="))
            is32Bit = line.substr(6).starts_with("win32");
    }
    if (is32Bit)
        return {RegistryView::own(false)};
    return {RegistryView::own(true), RegistryView::wow32()};
}

} // namespace kestrova::cleaner
