/*
 * Walks a registry subtree through the Registry interface's open, enumerate and close calls and
 * flattens it into a list of KeyContent records that tests can compare. It also checks whether a
 * key exists, builds a UTF-16LE file and prints a KeyContent for gtest. readSubtree opens the top
 * key and hands it to the recursive readKey. readKey records a key's values before it descends
 * into the subkeys, so each parent comes before its children in the list.
 */
#include "RegistryTree.h"

#include "platform/TextEncoding.h"

#include <cstdio>

namespace kestrova::platform::testing {

namespace {

// Values are read until enumValue stops returning ERROR_SUCCESS. A subkey that fails to open is
// skipped and does not end the walk. Child paths join names with a backslash, so child "B" of "A"
// gets the path "A\B".
void readKey(Registry& registry, RegHandle key, const std::string& path, std::vector<KeyContent>& out)
{
    KeyContent content{path, {}};
    std::string name;
    RegValueData value;
    for (std::uint32_t i = 0; registry.enumValue(key, i, name, value) == ERROR_SUCCESS; ++i)
        content.values.emplace_back(name, value);
    out.push_back(std::move(content));
    for (std::uint32_t i = 0; registry.enumKey(key, i, name) == ERROR_SUCCESS; ++i) {
        RegHandle subkey = 0;
        if (registry.openKey(key, name, KEY_READ, subkey) != ERROR_SUCCESS)
            continue;
        readKey(registry, subkey, path.empty() ? name : path + '\\' + name, out);
        registry.closeKey(subkey);
    }
}

} // namespace

std::vector<KeyContent> readSubtree(Registry& registry, RegHandle root, std::string_view path)
{
    std::vector<KeyContent> out;
    RegHandle key = 0;
    // A key that cannot be opened gives an empty list, not a record with an empty path.
    if (registry.openKey(root, path, KEY_READ, key) != ERROR_SUCCESS)
        return out;
    readKey(registry, key, "", out);
    registry.closeKey(key);
    return out;
}

bool keyExists(Registry& registry, RegHandle root, std::string_view path)
{
    RegHandle key = 0;
    if (registry.openKey(root, path, KEY_READ, key) != ERROR_SUCCESS)
        return false;
    registry.closeKey(key);
    return true;
}

std::string utf16File(std::string_view text)
{
    // The FF FE byte-order mark comes first. Each UTF-16 unit then goes low byte first, so u'A'
    // (0x0041) becomes 41 00.
    std::string out = "\xFF\xFE";
    for (const char16_t unit : toUtf16(text)) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

void PrintTo(const KeyContent& key, std::ostream* out)
{
    *out << "[" << key.path << "]";
    for (const auto& [name, value] : key.values) {
        *out << " \"" << name << "\"=" << value.type << ":";
        for (const std::uint8_t byte : value.data) {
            char text[4];
            // Two lowercase hex digits plus the terminator fit in the four chars.
            std::snprintf(text, sizeof text, "%02x", byte);
            *out << text;
        }
    }
}

} // namespace kestrova::platform::testing
