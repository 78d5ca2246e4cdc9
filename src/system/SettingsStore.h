// The per-user store of small text values through which the windows remember options and
// progress between runs, addressed by (application, section, key). It lives in the current
// user's registry hive, one string value per key.
#pragma once

#include "platform/registry/Registry.h"

#include <string>
#include <string_view>

namespace kestrova::system {

class SettingsStore {
public:
    explicit SettingsStore(platform::Registry& registry) : m_registry(registry) {}

    // The stored text, or "" when it was never written.
    std::string ReadSetting(std::string_view application, std::string_view section, std::string_view key) const;
    // Stores the text, creating the application and section as needed. Returns whether it was
    // written (the current user's hive may be read-only).
    bool WriteSetting(std::string_view application, std::string_view section, std::string_view key,
                      std::string_view text);
    // Whether settings can be written at all: the current user's hive file may be read-only, or
    // belong to another user.
    bool isWritable() const;

    // The registry key of an application's section, below HKEY_CURRENT_USER.
    static std::string sectionKey(std::string_view application, std::string_view section);

private:
    platform::Registry& m_registry;
};

} // namespace kestrova::system
