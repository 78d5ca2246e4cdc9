/*
 * Carries out registry calls on the platform registry. A root number is mapped to a root handle
 * and a key is opened; the outcome is left both in the return value and in public fields
 * (regFound, the type flags, regValue, enumKeyName) that callers read afterwards. GetRegValue
 * renders each value type as text, expanding REG_EXPAND_SZ with a machine environment that is
 * built on first use and then kept. DeleteRegKey removes a whole subtree without recursion, and
 * GetSpecialFolder ends the program when the registry lacks a folder.
 */
#include "system/RegistryAccess.h"

#include "platform/TextEncoding.h"
#include "system/RegistryText.h"
#include "system/ValueRendering.h"
#include "system/WellKnownKeys.h"

#include <charconv>
#include <vector>

namespace kestrova::system {

using namespace platform;

RegistryAccess::RegistryAccess(Registry& registry, const Folders& folders, ScanState& scan, UserInterface& ui)
    : m_registry(registry), m_folders(folders), m_scan(scan), m_ui(ui)
{
}

std::optional<RegHandle> RegistryAccess::rootHandle(std::int32_t root)
{
    // Any other number gives nothing. EnumRegSubKey then uses the number itself as an open key
    // handle.
    switch (root) {
    case ClassesRoot: return HKEY_CLASSES_ROOT;
    case LocalMachine: return HKEY_LOCAL_MACHINE;
    case CurrentUser: return HKEY_CURRENT_USER;
    case Users: return HKEY_USERS;
    case CurrentConfig: return HKEY_CURRENT_CONFIG;
    case DynData: return HKEY_DYN_DATA;
    default: return std::nullopt;
    }
}

bool RegistryAccess::RegKeyExists(std::int32_t root, std::string_view keyPath, std::string& valueName)
{
    // Cleared first, so that a failure at any step below leaves regFound false.
    regFound = false;
    std::string path(keyPath);
    // An empty path means the entry the scan is on: its key and subpath are joined, and its value
    // name is written back into valueName for the caller.
    if (path.empty()) {
        path = m_scan.scanKey + m_scan.scanSubPath;
        valueName = m_scan.scanValueName;
    }
    const auto rootKey = rootHandle(root);
    if (!rootKey)
        return false;
    OpenKey key(m_registry, *rootKey, path, KEY_SIX_RIGHTS);
    if (!key.ok())
        return false;
    RegValueData value;
    // An empty value name asks only whether the key opens.
    regFound = valueName.empty() || m_registry.queryValue(key.handle(), valueName, value) == ERROR_SUCCESS;
    return regFound;
}

bool RegistryAccess::hasKey(std::int32_t root, std::string_view keyPath)
{
    const auto rootKey = rootHandle(root);
    return rootKey && OpenKey(m_registry, *rootKey, keyPath, KEY_SIX_RIGHTS).ok();
}

bool RegistryAccess::hasValue(std::int32_t root, std::string_view keyPath, std::string_view valueName)
{
    const auto rootKey = rootHandle(root);
    if (!rootKey)
        return false;
    OpenKey key(m_registry, *rootKey, keyPath, KEY_SIX_RIGHTS);
    RegValueData value;
    return key.ok() && m_registry.queryValue(key.handle(), valueName, value) == ERROR_SUCCESS;
}

void RegistryAccess::clearTypeFlags()
{
    regIsString = regIsExpand = regIsDword = regIsBinary = regIsMulti = false;
}

std::string RegistryAccess::GetRegValue(std::string_view keyPath, std::string_view valueName, std::int32_t root)
{
    // Reset so that a failed read leaves none of the previous value's state behind.
    clearTypeFlags();
    regValue.clear();
    const auto rootKey = rootHandle(root);
    if (!rootKey)
        return regValue;
    OpenKey key(m_registry, *rootKey, keyPath, KEY_SIX_RIGHTS);
    RegValueData value;
    if (!key.ok() || m_registry.queryValue(key.handle(), valueName, value) != ERROR_SUCCESS)
        return regValue;
    regValue = render(value);
    return regValue;
}

std::string RegistryAccess::render(const RegValueData& value)
{
    const auto yieldToWindows = [this] { m_ui.Yield(); };
    // Binary values of up to eight bytes read as a number; longer ones, like resource lists,
    // read as hexadecimal text.
    constexpr std::size_t longestNumericBinary = 8;
    // Each readable type sets regFound and its own flag. Any other type returns "" with every flag
    // false and regFound as it was.
    switch (value.type) {
    case REG_SZ:
        regIsString = regFound = true;
        return textFromRegistryString(value.data);
    case REG_EXPAND_SZ:
        regIsString = regIsExpand = regFound = true;
        return expand(textFromRegistryString(value.data));
    case REG_BINARY:
        regIsBinary = regFound = true;
        // A four-byte binary value renders like a DWORD; a 16-byte one is rendered as hexadecimal.
        if (value.data.size() <= longestNumericBinary)
            return renderNumber(value.data);
        return renderHex(value.data, yieldToWindows);
    case REG_RESOURCE_LIST:
        regIsBinary = regFound = true;
        return renderHex(value.data, yieldToWindows);
    case REG_DWORD:
        regIsDword = regFound = true;
        return renderNumber(value.data);
    case REG_MULTI_SZ:
        regIsMulti = regFound = true;
        return renderMultiString(value.data, yieldToWindows);
    default:
        return {};
    }
}

std::string RegistryAccess::expand(const std::string& text)
{
    // The environment is read once, at the first REG_EXPAND_SZ value, and reused for every later
    // one.
    if (!m_environment)
        m_environment = MachineEnvironment::read(m_registry, m_folders.windowsDir, m_programFoldersOf32BitView);
    return m_environment->expand(text);
}

namespace {

// A signed 32-bit number in decimal, blanks around it allowed.
std::optional<std::int32_t> parseNumber(std::string_view text)
{
    // Blanks and a single leading + are stripped before parsing. " +7 " and "-12" parse; "7x", ""
    // and "3000000000" do not.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

std::vector<std::uint8_t> littleEndian(std::int32_t number)
{
    // The cast keeps the two's-complement bits: -1 gives FF FF FF FF, and 258 gives 02 01 00 00.
    const auto bits = static_cast<std::uint32_t>(number);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

} // namespace

WinStatus RegistryAccess::SetRegValue(std::string_view keyPath, std::string_view valueName, std::string_view value,
                                      std::int32_t root, std::int32_t type)
{
    std::vector<std::uint8_t> data;
    std::uint32_t storedType = 0;
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        data = registryStringFromText(value);
        storedType = static_cast<std::uint32_t>(type);
        break;
    case REG_BINARY:
    case REG_DWORD: {
        const auto number = parseNumber(value);
        if (!number)
            return ERROR_INVALID_PARAMETER;
        data = littleEndian(*number);
        storedType = static_cast<std::uint32_t>(type);
        break;
    }
    // Any other type writes nothing and still reports success.
    default:
        return ERROR_SUCCESS;
    }
    const auto rootKey = rootHandle(root);
    if (!rootKey)
        return ERROR_INVALID_HANDLE;
    // The key must already exist; this opens it and never creates it.
    OpenKey key(m_registry, *rootKey, keyPath, KEY_SIX_RIGHTS);
    if (!key.ok())
        return key.status();
    return m_registry.setValue(key.handle(), valueName, storedType, data);
}

void RegistryAccess::CreateRegKey(std::string_view keyPath, std::int32_t root)
{
    const auto rootKey = rootHandle(root);
    RegHandle created = 0;
    // The handle createKey returns is closed at once; only the key's existence matters.
    if (rootKey && m_registry.createKey(*rootKey, keyPath, created) == ERROR_SUCCESS)
        m_registry.closeKey(created);
}

void RegistryAccess::DeleteRegValue(std::string_view keyPath, std::string_view valueName, std::int32_t root)
{
    const auto rootKey = rootHandle(root);
    if (!rootKey)
        return;
    OpenKey key(m_registry, *rootKey, keyPath, KEY_SIX_RIGHTS);
    if (key.ok())
        m_registry.deleteValue(key.handle(), valueName);
}

void RegistryAccess::DeleteRegKey(std::string_view keyPath, std::int32_t root)
{
    const auto rootKey = rootHandle(root);
    // An empty path would name the root key itself, so it removes nothing.
    if (rootKey && !keyPath.empty())
        removeSubtree(*rootKey, std::string(keyPath));
}

// Depth first, with one open handle per level, so that keys nested thousands deep need neither
// recursion nor their full paths. A subkey that cannot be removed is stepped over. Links are
// removed themselves, never followed into their targets.
void RegistryAccess::removeSubtree(RegHandle root, const std::string& keyPath)
{
    struct Level {
        RegHandle handle;
        std::string name; // the level's name in its parent
        std::uint32_t nextIndex = 0;
    };
    // levels[0] is the key being removed; each later entry is an open child of the entry before
    // it.
    std::vector<Level> levels(1);
    if (m_registry.openKey(root, keyPath, KEY_SIX_RIGHTS, levels[0].handle, LinkHandling::OpenLinkItself) !=
        ERROR_SUCCESS)
        return;
    std::string name;
    while (true) {
        Level& level = levels.back();
        // The level is always asked for its child at nextIndex. After a child is deleted, the next
        // child moves down to the same index, so nextIndex grows only past children that stay.
        const WinStatus status = m_registry.enumKey(level.handle, level.nextIndex, name);
        m_ui.Yield();
        if (status == ERROR_SUCCESS) {
            RegHandle child = 0;
            if (m_registry.openKey(level.handle, name, KEY_SIX_RIGHTS, child, LinkHandling::OpenLinkItself) ==
                ERROR_SUCCESS)
                levels.push_back({child, name});
            else
                ++level.nextIndex; // it cannot be opened, so it cannot be removed either
            continue;
        }
        // The level has no subkeys left to take, so its handle is closed before the key is deleted
        // through its parent.
        m_registry.closeKey(level.handle);
        if (levels.size() == 1)
            break;
        const std::string finished = std::move(level.name);
        levels.pop_back();
        // A child that will not delete is stepped over by raising the parent's index, so the loop
        // never asks for it again.
        if (m_registry.deleteKey(levels.back().handle, finished) != ERROR_SUCCESS)
            ++levels.back().nextIndex;
    }
    // The top key is deleted by its path from the root once every handle below it is closed.
    m_registry.deleteKey(root, keyPath);
    m_ui.Yield();
}

void RegistryAccess::EnumRegSubKey(std::uint32_t index, std::uint32_t key)
{
    const auto root = rootHandle(static_cast<std::int32_t>(key));
    const RegHandle handle = root ? *root : key;
    std::string name;
    const WinStatus status = m_registry.enumKey(handle, index, name);
    // enumKeyName becomes BadKey on a failure, NoMoreKeys past the last subkey or on an empty
    // name, and the subkey's name otherwise.
    if (status != ERROR_SUCCESS && status != ERROR_NO_MORE_ITEMS)
        enumKeyName = BadKey;
    else if (status == ERROR_NO_MORE_ITEMS || name.empty())
        enumKeyName = NoMoreKeys;
    else
        enumKeyName = name;
}

std::string RegistryAccess::GetSpecialFolder(std::string& name)
{
    // The lower-cased name is written back to the caller, and it is what the shell folder lookups
    // and the message use.
    name = asciiLower(name);
    std::string folder;
    if (name == "programfiles")
        folder = GetRegValue(keys::WindowsCurrentVersion, "ProgramfilesDir", LocalMachine);
    else if (name == "commonfiles" || name == "commonfilesdir")
        folder = GetRegValue(keys::WindowsCurrentVersion, "CommonfilesDir", LocalMachine);
    else if (name == "media")
        folder = GetRegValue(keys::WindowsCurrentVersion, "MediaPath", LocalMachine);
    else {
        // The user's shell folder is tried first, then the machine's "Common " one: "desktop"
        // falls back to "Common desktop".
        folder = GetRegValue(keys::ShellFolders, name, CurrentUser);
        if (folder.empty())
            folder = GetRegValue(keys::ShellFolders, "Common " + name, LocalMachine);
    }
    // A missing folder ends the run: the user is told, the end is requested, and
    // ProgramEndRequested unwinds the callers.
    if (folder.empty()) {
        m_ui.ask("The Registry is missing information about the location of your " + name +
                     "   This program will now shut down.",
                 Buttons::Ok);
        m_ui.requestEnd();
        throw ProgramEndRequested();
    }
    return folder;
}

} // namespace kestrova::system
