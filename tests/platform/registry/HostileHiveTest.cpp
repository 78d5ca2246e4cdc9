// Hive files at the edges of what the platform allows, as another program may leave them: keys
// nested as deep as may be (or deeper), values of many megabytes. Each is read, walked, exported,
// removed and saved without a crash, a stack overflow or a refusal of what is valid.
#include "RegistryFixture.h"

#include "platform/regedit/RegFileParser.h"
#include "platform/regedit/RegImport.h"
#include "platform/regedit/RegKeyExport.h"
#include "platform/registry/WineRegistryParser.h"

#include <algorithm>
#include <sys/stat.h>

using namespace kestrova::platform;
using namespace kestrova::platform::testing;

namespace {

// The path of a chain of keys named D, `depth` keys long, as a key line writes it.
std::string deepPath(std::size_t depth)
{
    // Depth 0 and depth 1 both give "D", because the loop starts at level 1. For depth 3 the
    // result is D\\D\\D, with an escaped separator between the names as a hive file spells a path.
    std::string path = "D";
    for (std::size_t level = 1; level < depth; ++level)
        path += "\\\\D";
    return path;
}

// Counts matches that do not overlap, because each search resumes past the end of the last match.
// For example, "aa" is found twice in "aaaa".
std::size_t count(std::string_view text, std::string_view part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

class HostileHive : public RegistryFixture {};

} // namespace

// Uses the deepest chain the loader accepts, kMaxKeyDepth keys of D, with one value at the bottom.
TEST_F(HostileHive, KeysAsDeepAsThePlatformAllowsAreReadWalkedExportedRemovedAndSaved)
{
    // Only the deepest key has a key line; reading it makes every key above it. "Other" follows
    // the chain, so after the chain is removed the reloaded hive still has something to list.
    writeSystem("\n[" + deepPath(kMaxKeyDepth) + "] 1797108728\n#time=1dd8a7aa6d97954\n\"bottom\"=\"here\"\n" +
                "\n[Other] 1797108728\n#time=1dd8a7aa6d97954\n");
    auto registry = load();
    ASSERT_TRUE(registry);

    RegHandle key = HKEY_LOCAL_MACHINE;
    std::string name;
    // Each level has exactly one subkey, D, so index 0 always names the next step. Each handle is
    // closed once the next one is open, but the predefined root is never closed.
    for (std::size_t level = 0; level < kMaxKeyDepth; ++level) {
        ASSERT_EQ(registry->enumKey(key, 0, name), ERROR_SUCCESS) << level;
        ASSERT_EQ(name, "D");
        RegHandle next = 0;
        ASSERT_EQ(registry->openKey(key, name, KEY_READ, next), ERROR_SUCCESS) << level;
        if (key != HKEY_LOCAL_MACHINE)
            registry->closeKey(key);
        key = next;
    }
    EXPECT_EQ(registry->enumKey(key, 0, name), ERROR_NO_MORE_ITEMS);
    RegValueData value;
    EXPECT_EQ(registry->queryValue(key, "bottom", value), ERROR_SUCCESS);
    registry->closeKey(key);

    // Each exported key heading begins with CRLF and "[HKEY_LOCAL_MACHINE\D", whatever its depth,
    // so the count is one heading for each key in the chain.
    const auto exported = exportKeyText(*registry, "HKEY_LOCAL_MACHINE\\D", RegFileFormat::Version5);
    ASSERT_TRUE(exported) << exported.error().describe();
    EXPECT_EQ(count(exported.value(), "\r\n[HKEY_LOCAL_MACHINE\\D"), kMaxKeyDepth);
    EXPECT_EQ(count(exported.value(), "\"bottom\"=\"here\""), 1u);

    // A "[-path]" line removes the key together with its whole subtree, so keysDeleted counts
    // every key in the chain.
    const auto removal = parseRegFile("REGEDIT4\r\n\r\n[-HKEY_LOCAL_MACHINE\\D]\r\n", "remove.reg");
    ASSERT_TRUE(removal);
    const auto removed = applyRegFile(*registry, removal.value(), "remove.reg");
    ASSERT_TRUE(removed) << removed.error().describe();
    EXPECT_EQ(removed->keysDeleted, kMaxKeyDepth);
    ASSERT_TRUE(registry->save());

    auto reloaded = load();
    EXPECT_EQ(subkeyNames(*reloaded, HKEY_LOCAL_MACHINE, ""), std::vector<std::string>{"Other"});
}

TEST_F(HostileHive, KeysNestedThousandsDeepAreRefusedWithTheFileAndLine)
{
    writeSystem("\n[Other] 1797108728\n\n[" + deepPath(5000) + "] 1797108728\n");
    const auto registry = Registry::load(files());
    ASSERT_FALSE(registry);
    EXPECT_EQ(registry.error().file, files().system().string());
    EXPECT_EQ(registry.error().line, 8);
    EXPECT_NE(registry.error().message.find("nested too deep"), std::string::npos) << registry.error().message;
}

TEST_F(HostileHive, ValuesOfManyMegabytesAreReadWholeExportedAndSavedBack)
{
    // This makes 8 MiB whose pattern shifts every 251 bytes, so a copy that was truncated or moved
    // would not compare equal.
    std::vector<std::uint8_t> binary(8 << 20);
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    // The string is 3 Mi copies of a character outside ASCII, so its stored form is several
    // megabytes.
    const std::vector<std::uint8_t> text = storedString(std::u16string(3 << 20, u'\u00e9'));
    writeSystem("\n[Big] 1797108728\n");
    {
        auto registry = load();
        RegHandle key = 0;
        ASSERT_EQ(registry->openKey(HKEY_LOCAL_MACHINE, "Big", KEY_SIX_RIGHTS, key), ERROR_SUCCESS);
        ASSERT_EQ(registry->setValue(key, "Binary", REG_BINARY, binary), ERROR_SUCCESS);
        ASSERT_EQ(registry->setValue(key, "Text", REG_SZ, text), ERROR_SUCCESS);
        ASSERT_TRUE(registry->save());
    }

    auto registry = load();
    RegHandle key = 0;
    ASSERT_EQ(registry->openKey(HKEY_LOCAL_MACHINE, "Big", KEY_SIX_RIGHTS, key), ERROR_SUCCESS);
    RegValueData value;
    ASSERT_EQ(registry->queryValue(key, "Binary", value), ERROR_SUCCESS);
    EXPECT_TRUE(value.data == binary);
    ASSERT_EQ(registry->queryValue(key, "Text", value), ERROR_SUCCESS);
    EXPECT_TRUE(value.data == text);

    // The export is turned into UTF-16 bytes and parsed back. Both values are removed before the
    // import, so the comparisons after it check what the import wrote.
    const auto exported = exportKeyText(*registry, "HKEY_LOCAL_MACHINE\\Big", RegFileFormat::Version5);
    ASSERT_TRUE(exported) << exported.error().describe();
    const auto content = parseRegFile(regFileBytes(exported.value(), RegTextCoding::utf16()), "big.reg");
    ASSERT_TRUE(content) << content.error().describe();
    ASSERT_EQ(registry->deleteValue(key, "Binary"), ERROR_SUCCESS);
    ASSERT_EQ(registry->deleteValue(key, "Text"), ERROR_SUCCESS);
    ASSERT_TRUE(applyRegFile(*registry, content.value(), "big.reg"));
    ASSERT_EQ(registry->queryValue(key, "Binary", value), ERROR_SUCCESS);
    EXPECT_TRUE(value.data == binary);
    ASSERT_EQ(registry->queryValue(key, "Text", value), ERROR_SUCCESS);
    EXPECT_TRUE(value.data == text);
    registry->closeKey(key);
}

// A hive name that leads to a pipe or a device: the load is refused at once with what the name
// leads to, instead of waiting for a writer for ever or reading without end.
TEST_F(HostileHive, AHiveThatIsAPipeOrADeviceIsRefusedAtOnce)
{
    // A named pipe stands in the user hive's place. Opening it to read would wait for a writer.
    ASSERT_EQ(::mkfifo(files().user().c_str(), 0600), 0);
    auto refused = Registry::load(files());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("a pipe"), std::string::npos) << refused.error().describe();
    EXPECT_EQ(refused.error().file, files().user().string());

    // With the pipe gone, the system hive becomes a link to /dev/zero, which a read would never
    // reach the end of.
    std::filesystem::remove(files().user());
    std::filesystem::create_symlink("/dev/zero", files().system());
    refused = Registry::load(files());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("a device"), std::string::npos) << refused.error().describe();
}

// A preview changes a hive whose file cannot be written in memory only, and is never saved.
TEST_F(HostileHive, ChangesKeptInMemoryReachNoFile)
{
    writeSystem("\n[Software\\\\Kv] 1797108728\n#time=1dd8a7aa6d97954\n\"A\"=\"1\"\n");
    const std::string before = readFile(files().system());
    auto registry = load();
    ASSERT_TRUE(registry);
    // The file is writable here, so the refusal below comes from keepChangesInMemory alone, and
    // its message is the reason given there.
    EXPECT_TRUE(registry->checkFilesWritable().ok());
    registry->keepChangesInMemory("a preview");
    RegHandle key = 0;
    ASSERT_EQ(registry->openKey(HKEY_LOCAL_MACHINE, "Software\\Kv", KEY_QUERY_VALUE | KEY_SET_VALUE, key), ERROR_SUCCESS);
    ASSERT_EQ(registry->deleteValue(key, "A"), ERROR_SUCCESS);
    registry->closeKey(key);
    const Status saved = registry->save();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message, "a preview") << "the refusal says why";
    // The file is unchanged byte for byte, even though the value was removed in memory.
    EXPECT_EQ(readFile(files().system()), before);
}
