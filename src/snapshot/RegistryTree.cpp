#include "snapshot/RegistryTree.h"

#include "platform/TextEncoding.h"

#include <array>
#include <utility>

namespace kestrova::snapshot {

using platform::Error;
using platform::RegHandle;
using platform::Registry;
using platform::Status;

namespace {

constexpr std::array<RegistryRoot, 3> kRoots{{
    {platform::HKEY_LOCAL_MACHINE, "", "HKEY_LOCAL_MACHINE"},
    {platform::HKEY_CURRENT_USER, "", "HKEY_CURRENT_USER"},
    {platform::HKEY_USERS, ".Default", "HKEY_USERS\\.Default"},
}};

// Where SettingsStore keeps the program's settings, the snapshot's state among them.
constexpr std::string_view kOwnSettingsKey = "HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Kestrova";
constexpr std::string_view kLinkValueName = "SymbolicLinkValue";

bool isOwnSettingsKey(std::string_view path)
{
    return path.size() == kOwnSettingsKey.size() && platform::equalsIgnoringAsciiCase(path, kOwnSettingsKey);
}

// A key opened itself is a link when it carries the link's target value, and nothing else.
bool holdLinkTarget(const std::vector<NamedValue>& values)
{
    return values.size() == 1 && values[0].value.type == platform::REG_LINK && values[0].name == kLinkValueName;
}

} // namespace

std::span<const RegistryRoot> registryRoots()
{
    return kRoots;
}

TreeKey::TreeKey(Registry& registry, RegHandle handle, std::string path)
    : m_registry(&registry), m_handle(handle), m_path(std::move(path))
{
    m_valuesRead = readValues();
    m_isLink = holdLinkTarget(m_values);
    if (m_isLink)
        m_values.clear();
}

TreeKey::TreeKey(TreeKey&& other) noexcept
    : m_registry(other.m_registry), m_handle(std::exchange(other.m_handle, 0)), m_path(std::move(other.m_path)),
      m_values(std::move(other.m_values)), m_valuesRead(std::move(other.m_valuesRead)), m_isLink(other.m_isLink)
{
}

TreeKey::~TreeKey()
{
    if (m_handle != 0)
        m_registry->closeKey(m_handle);
}

std::optional<TreeKey> TreeKey::openRoot(Registry& registry, const RegistryRoot& root)
{
    RegHandle handle = 0;
    if (registry.openKey(root.handle, root.below, platform::KEY_READ, handle) != platform::ERROR_SUCCESS)
        return std::nullopt;
    return TreeKey(registry, handle, std::string(root.path));
}

std::optional<TreeKey> TreeKey::openChild(const std::string& name) const
{
    std::string path = m_path + '\\' + name;
    if (isOwnSettingsKey(path))
        return std::nullopt;
    RegHandle handle = 0;
    if (m_registry->openKey(m_handle, name, platform::KEY_READ, handle, platform::LinkHandling::OpenLinkItself) !=
        platform::ERROR_SUCCESS)
        return std::nullopt;
    return TreeKey(*m_registry, handle, std::move(path));
}

Status TreeKey::subkeyNames(std::vector<std::string>& names) const
{
    names.clear();
    if (m_isLink)
        return {};
    std::string name;
    for (std::uint32_t index = 0;; ++index) {
        const platform::WinStatus status = m_registry->enumKey(m_handle, index, name);
        if (status == platform::ERROR_NO_MORE_ITEMS)
            return {};
        if (status != platform::ERROR_SUCCESS)
            return Error{"cannot list the subkeys of " + m_path + " (error " + std::to_string(status) + ")"};
        names.push_back(name);
    }
}

Status TreeKey::readValues()
{
    NamedValue next;
    for (std::uint32_t index = 0;; ++index) {
        const platform::WinStatus status = m_registry->enumValue(m_handle, index, next.name, next.value);
        if (status == platform::ERROR_NO_MORE_ITEMS)
            return {};
        if (status != platform::ERROR_SUCCESS)
            return Error{"cannot read the values of " + m_path + " (error " + std::to_string(status) + ")"};
        m_values.push_back(std::move(next));
    }
}

Status TreeKey::values(std::vector<NamedValue>& values)
{
    values = std::move(m_values);
    m_values.clear();
    return m_valuesRead;
}

std::string machineIdentity(Registry& registry)
{
    RegHandle handle = 0;
    if (registry.openKey(platform::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Cryptography", platform::KEY_READ,
                         handle) != platform::ERROR_SUCCESS)
        return {};
    platform::RegValueData value;
    const bool found = registry.queryValue(handle, "MachineGuid", value) == platform::ERROR_SUCCESS;
    registry.closeKey(handle);
    if (!found || value.type != platform::REG_SZ)
        return {};
    std::u16string text = platform::utf16FromBytes(value.data);
    while (!text.empty() && text.back() == u'\0')
        text.pop_back();
    return platform::toUtf8(text);
}

} // namespace kestrova::snapshot
