/*
 * Builds a registry from fixture hive files and turns it into comparable text for the snapshot
 * tests. copyFixtureHives puts the three hive files into a prefix, and loadRegistry reads them
 * back through Registry::load. registryDump walks the three snapshot roots depth-first, writing
 * one line per key and one per value. setValue, bytes and utf16z let tests write values in the raw
 * byte form the registry stores.
 */
#include "RegistryFixture.h"

#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace kestrova::snapshot::testing {

using namespace platform;

void copyFixtureHives(std::string_view fixture, const std::filesystem::path& prefix)
{
    // The fixture folder is found under the compile-time KESTROVA_TEST_DATA directory.
    // overwrite_existing lets the same prefix be refilled from another fixture.
    const std::filesystem::path from = std::filesystem::path(KESTROVA_TEST_DATA) / "regsnap" / std::string(fixture);
    for (const char* hive : {"system.reg", "user.reg", "userdef.reg"})
        std::filesystem::copy_file(from / hive, prefix / hive, std::filesystem::copy_options::overwrite_existing);
}

std::unique_ptr<Registry> loadRegistry(const std::filesystem::path& prefix)
{
    auto loaded = Registry::load(HiveFiles{prefix});
    // A failed load becomes an exception carrying the error's description, so callers get either a
    // loaded registry or a test stopped with the reason.
    if (!loaded)
        throw std::runtime_error(loaded.error().describe());
    return std::move(loaded).value();
}

namespace {

// Writes two lowercase hex digits per byte with no separator; digits has room for both plus the
// terminating NUL. For example, {0x0a, 0xff} gives "0aff".
std::string hexOf(const std::vector<std::uint8_t>& data)
{
    std::string out;
    char digits[4];
    for (const std::uint8_t byte : data) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        out += digits;
    }
    return out;
}

void dumpKey(Registry& registry, RegHandle key, const std::string& path, std::vector<std::string>& out)
{
    RegValueData link;
    // A key whose SymbolicLinkValue is of type REG_LINK is listed once with a "(link)" marker, and
    // neither its values nor its subkeys are walked. The dump therefore never follows a link into
    // another tree.
    if (registry.queryValue(key, "SymbolicLinkValue", link) == ERROR_SUCCESS && link.type == REG_LINK) {
        out.push_back(path + " (link)");
        return;
    }
    out.push_back(path);
    std::string name;
    RegValueData value;
    // Enumeration stops at the first index that does not return ERROR_SUCCESS. Each value line
    // reads path | name | numeric type | hex data.
    for (std::uint32_t i = 0; registry.enumValue(key, i, name, value) == ERROR_SUCCESS; ++i)
        out.push_back(path + " | " + name + " | " + std::to_string(value.type) + " | " + hexOf(value.data));
    for (std::uint32_t i = 0; registry.enumKey(key, i, name) == ERROR_SUCCESS; ++i) {
        RegHandle subkey = 0;
        // OpenLinkItself opens a link key rather than its target, which lets the recursive call
        // see its SymbolicLinkValue. A subkey that fails to open is skipped silently.
        if (registry.openKey(key, name, KEY_READ, subkey, LinkHandling::OpenLinkItself) != ERROR_SUCCESS)
            continue;
        dumpKey(registry, subkey, path + '\\' + name, out);
        registry.closeKey(subkey);
    }
}

} // namespace

std::vector<std::string> registryDump(Registry& registry)
{
    std::vector<std::string> out;
    const std::pair<RegHandle, std::string_view> roots[] = {
        {HKEY_LOCAL_MACHINE, ""}, {HKEY_CURRENT_USER, ""}, {HKEY_USERS, ".Default"}};
    for (const auto& [root, below] : roots) {
        RegHandle key = 0;
        // A root that cannot be opened is left out of the dump rather than failing it. Each line
        // starts with the root handle's number, followed by the subpath below it.
        if (registry.openKey(root, below, KEY_READ, key) != ERROR_SUCCESS)
            continue;
        dumpKey(registry, key, std::to_string(root) + "\\" + std::string(below), out);
        registry.closeKey(key);
    }
    return out;
}

std::vector<std::uint8_t> bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (const int value : values)
        out.push_back(static_cast<std::uint8_t>(value));
    return out;
}

std::vector<std::uint8_t> utf16z(std::u16string_view text)
{
    // Appends one UTF-16 NUL before encoding, so the bytes end with the terminator that string
    // value types carry.
    return bytesFromUtf16(std::u16string(text) + u'\0');
}

void setValue(Registry& registry, RegHandle root, std::string_view key, std::string_view name, std::uint32_t type,
              const std::vector<std::uint8_t>& data)
{
    RegHandle handle = 0;
    // On failure ASSERT_EQ returns only from this void helper, so setValue is skipped for a key
    // that could not be created. The calling test is marked failed but keeps running.
    ASSERT_EQ(registry.createKey(root, key, handle), ERROR_SUCCESS) << key;
    EXPECT_EQ(registry.setValue(handle, name, type, data), ERROR_SUCCESS) << key << " " << name;
    registry.closeKey(handle);
}

} // namespace kestrova::snapshot::testing
