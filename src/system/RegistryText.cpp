/*
 * Converts string values between their stored UTF-16LE bytes and UTF-8 text, and reads a single
 * string or dword value without leaving a key open. OpenKey opens a key when it is built and
 * closes it when the scope ends. It does so only when the open succeeded. readValue opens the key
 * with KEY_READ and queries the value; the typed readers then reject any value whose type or size
 * does not fit.
 */
#include "system/RegistryText.h"

#include "platform/TextEncoding.h"

namespace kestrova::system {

using namespace platform;

std::string textFromRegistryString(std::span<const std::uint8_t> bytes)
{
    std::u16string units = utf16FromBytes(bytes);
    // Only one trailing NUL is dropped, so a multi-string value keeps its separating NULs inside
    // the returned text.
    if (!units.empty() && units.back() == u'\0')
        units.pop_back();
    return toUtf8(units);
}

std::vector<std::uint8_t> registryStringFromText(std::string_view text)
{
    std::u16string units = toUtf16(text);
    // The stored bytes carry the terminator, which textFromRegistryString strips again on reading.
    units.push_back(u'\0');
    return bytesFromUtf16(units);
}

OpenKey::OpenKey(Registry& registry, RegHandle parent, std::string_view path, std::uint32_t access)
    : m_registry(registry), m_status(registry.openKey(parent, path, access, m_handle))
{
}

OpenKey::~OpenKey()
{
    // A failed open leaves m_handle at 0, so nothing is closed then.
    if (ok())
        m_registry.closeKey(m_handle);
}

namespace {

std::optional<RegValueData> readValue(Registry& registry, RegHandle root, std::string_view keyPath,
                                      std::string_view valueName)
{
    OpenKey key(registry, root, keyPath, KEY_READ);
    RegValueData value;
    // A key that fails to open and a missing value both give nothing, so callers cannot tell the
    // two apart.
    if (!key.ok() || registry.queryValue(key.handle(), valueName, value) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> readStringValue(Registry& registry, RegHandle root, std::string_view keyPath,
                                           std::string_view valueName)
{
    const auto value = readValue(registry, root, keyPath, valueName);
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ && value->type != REG_MULTI_SZ))
        return std::nullopt;
    return textFromRegistryString(value->data);
}

std::optional<std::uint32_t> readDwordValue(Registry& registry, RegHandle root, std::string_view keyPath,
                                            std::string_view valueName)
{
    const auto value = readValue(registry, root, keyPath, valueName);
    if (!value || value->type != REG_DWORD || value->data.size() != 4)
        return std::nullopt;
    const auto& d = value->data;
    // The bytes are little-endian, so 0x78 0x56 0x34 0x12 gives 0x12345678. d[3] is widened before
    // the shift by 24 so that a high bit never goes through a signed int.
    return static_cast<std::uint32_t>(d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<std::uint32_t>(d[3]) << 24));
}

} // namespace kestrova::system
