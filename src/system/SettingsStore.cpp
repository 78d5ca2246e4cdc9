/*
 * Keeps per-user settings as REG_SZ values under HKEY_CURRENT_USER, one key per application and
 * section, whose path is built by sectionKey. Reads go through readStringValue, and writes create
 * the section key first.
 */
#include "system/SettingsStore.h"

#include "system/RegistryText.h"

namespace kestrova::system {

using namespace platform;

std::string SettingsStore::sectionKey(std::string_view application, std::string_view section)
{
    // For application "Kv" and section "Opts", the path is Software\VB and VBA Program
    // Settings\Kv\Opts.
    return "Software\\VB and VBA Program Settings\\" + std::string(application) + "\\" + std::string(section);
}

std::string SettingsStore::ReadSetting(std::string_view application, std::string_view section,
                                       std::string_view key) const
{
    // A value of a type that is not a string also reads as "".
    return readStringValue(m_registry, HKEY_CURRENT_USER, sectionKey(application, section), key).value_or("");
}

bool SettingsStore::WriteSetting(std::string_view application, std::string_view section, std::string_view key,
                                 std::string_view text)
{
    RegHandle handle = 0;
    if (m_registry.createKey(HKEY_CURRENT_USER, sectionKey(application, section), handle) != ERROR_SUCCESS)
        return false;
    const auto data = registryStringFromText(text);
    const bool written = m_registry.setValue(handle, key, REG_SZ, data) == ERROR_SUCCESS;
    // The handle is closed whether or not the write succeeded.
    m_registry.closeKey(handle);
    return written;
}

bool SettingsStore::isWritable() const
{
    RegHandle handle = 0;
    // The empty path opens the hive's root itself with write rights, so this probe creates
    // nothing.
    if (m_registry.openKey(HKEY_CURRENT_USER, "", KEY_CREATE_SUB_KEY | KEY_SET_VALUE, handle) != ERROR_SUCCESS)
        return false;
    m_registry.closeKey(handle);
    return true;
}

} // namespace kestrova::system
