// Plain reads of registry text for the service layer's own needs (folders, version, drives,
// environment). They leave the shared results of RegistryAccess alone.
#pragma once

#include "platform/registry/Registry.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrova::system {

// Stored UTF-16LE string bytes as UTF-8, with one terminating NUL removed when there is one.
std::string textFromRegistryString(std::span<const std::uint8_t> bytes);
// UTF-8 text as the bytes of a string value, with its terminating NUL.
std::vector<std::uint8_t> registryStringFromText(std::string_view text);

// The text of a string value (any of the string types), or nothing when the key or value is
// missing or the value is not a string.
std::optional<std::string> readStringValue(platform::Registry& registry, platform::RegHandle root,
                                           std::string_view keyPath, std::string_view valueName);
std::optional<std::uint32_t> readDwordValue(platform::Registry& registry, platform::RegHandle root,
                                            std::string_view keyPath, std::string_view valueName);

// Opens a key and closes it when the scope ends.
class OpenKey {
public:
    OpenKey(platform::Registry& registry, platform::RegHandle parent, std::string_view path,
            std::uint32_t access);
    ~OpenKey();
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    bool ok() const { return m_status == platform::ERROR_SUCCESS; }
    platform::WinStatus status() const { return m_status; }
    platform::RegHandle handle() const { return m_handle; }

private:
    platform::Registry& m_registry;
    platform::RegHandle m_handle = 0;
    platform::WinStatus m_status;
};

} // namespace kestrova::system
