// Saving a hive writes each key that did not change as its block stands in the file it was read
// from, and every other key anew.
#include "RegistryTestSupport.h"

#include "platform/registry/Hive.h"
#include "platform/registry/Registry.h"
#include "platform/registry/WineRegistryWriter.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace kestrova::platform;
using namespace kestrova::platform::testing;

namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n"
                                     "#arch=win64\n";
// Valid, but not as the platform would write it: a path in other case than its subkey's, hex
// wrapped and in capitals, a comment, spaces around '=', CR LF ends, a dword without its zeros.
constexpr std::string_view kLoose = "\n[software\\\\kv] 1797108728\n#time=1dd8a7aa6d97954\n\"bytes\"=hex:01,\\\n  02\n"
                                    "; a note kept with its key\n\"spacey\" = \"x\"\n";
constexpr std::string_view kCrLf = "\n[Software\\\\Kv\\\\Child] 1797108728\r\n\"crlf\"=\"y\"\r\n";
constexpr std::string_view kTouched = "\n[Software\\\\Touched] 1797108728\n#time=1dd8a7aa6d97954\n\"keep\"=dword:1\n"
                                      "\"old\"=hex:AB\n";

std::unique_ptr<Hive> loadHive(const std::filesystem::path& file)
{
    auto hive = Hive::load(file, "", 0);
    EXPECT_TRUE(hive) << hive.error().describe();
    return hive ? std::move(hive.value()) : nullptr;
}

KeyPtr keyAtPath(const Hive& hive, std::initializer_list<std::u16string_view> path)
{
    KeyPtr key = hive.root();
    for (const auto name : path)
        key = key ? key->findSubkey(name) : nullptr;
    EXPECT_TRUE(key);
    return key;
}

std::string savedText(Hive& hive)
{
    hive.markChanged();
    const Status saved = hive.save();
    EXPECT_TRUE(saved) << saved.error().describe();
    return readFile(hive.file());
}

// The text the tree makes when every key is written anew.
std::string writtenAnew(const Hive& hive)
{
    return writeWineRegistry(hive.header(), *hive.root());
}

} // namespace

// Each change to a key's own content makes only that key be written anew, as the platform writes
// it (its path spelt as its parent's first key line spells it); the blocks of the other keys come
// out as they stood.
TEST(HiveSavedText, OnlyTheKeysThatChangedAreWrittenAnew)
{
    const std::string kept = std::string(kHeader) + std::string(kLoose) + std::string(kCrLf);
    struct Case {
        const char* change;
        std::function<void(RegistryKey&)> apply;
        std::string_view touched; // how the changed key comes out
    };
    const Case cases[] = {
        {"none", [](RegistryKey&) {}, kTouched},
        {"a value set", [](RegistryKey& key) { key.setValue(u"new", REG_SZ, storedString(u"v")); },
         "\n[software\\\\Touched] 1797108728\n#time=1dd8a7aa6d97954\n\"keep\"=dword:00000001\n\"new\"=\"v\"\n"
         "\"old\"=hex:ab\n"},
        {"a value removed", [](RegistryKey& key) { key.removeValue(u"old"); },
         "\n[software\\\\Touched] 1797108728\n#time=1dd8a7aa6d97954\n\"keep\"=dword:00000001\n"},
        {"its time", [](RegistryKey& key) { key.setLastWriteTime(0x1dd8a7aa6d97955); },
         "\n[software\\\\Touched] 1797108728\n#time=1dd8a7aa6d97955\n\"keep\"=dword:00000001\n\"old\"=hex:ab\n"},
        {"a class", [](RegistryKey& key) { key.setKeyClass(u"c"); },
         "\n[software\\\\Touched] 1797108728\n#time=1dd8a7aa6d97954\n#class=\"c\"\n\"keep\"=dword:00000001\n"
         "\"old\"=hex:ab\n"},
        {"a link mark", [](RegistryKey& key) { key.setLink(true); },
         "\n[software\\\\Touched] 1797108728\n#time=1dd8a7aa6d97954\n#link\n\"keep\"=dword:00000001\n"
         "\"old\"=hex:ab\n"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const auto file = folder.file("system.reg", kept + std::string(kTouched));
        auto hive = loadHive(file);
        ASSERT_TRUE(hive);
        c.apply(*keyAtPath(*hive, {u"Software", u"Touched"}));
        EXPECT_EQ(savedText(*hive), kept + std::string(c.touched)) << c.change;

        auto reloaded = loadHive(file);
        ASSERT_TRUE(reloaded);
        EXPECT_EQ(writtenAnew(*reloaded), writtenAnew(*hive)) << c.change;
    }
}

// What the file does not hold in one block that ends its last line is written anew: a key listed
// twice, in turn or with other keys between, and a last line without its '\n'.
TEST(HiveSavedText, KeysWithoutOneWholeBlockAreWrittenAnew)
{
    const std::string a = "\n[A] 1797108728\n#time=1dd8a7aa6d97954\n";
    const std::string b = "\n[B] 1797108728\n#time=1dd8a7aa6d97954\n";
    struct Case {
        const char* what;
        std::string body;
        std::string saved;
    };
    const Case cases[] = {
        {"listed twice in turn", a + "\"x\"=dword:1\n" + a + "\"y\"=dword:2\n",
         a + "\"x\"=dword:00000001\n\"y\"=dword:00000002\n"},
        {"listed twice with a key between", b + "\"x\"=dword:1\n" + a + "\"a\"=dword:3\n" + b + "\"y\"=dword:2\n",
         a + "\"a\"=dword:3\n" + b + "\"x\"=dword:00000001\n\"y\"=dword:00000002\n"},
        {"no '\\n' at the end", a + "\"a\"=dword:3\n" + b + "\"x\"=dword:1",
         a + "\"a\"=dword:3\n" + b + "\"x\"=dword:00000001\n"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        auto hive = loadHive(folder.file("system.reg", std::string(kHeader) + c.body));
        ASSERT_TRUE(hive);
        EXPECT_EQ(savedText(*hive), std::string(kHeader) + c.saved) << c.what;
    }
}

// A block longer than the stretch of the file read at once comes out whole.
TEST(HiveSavedText, ABlockOfMegabytesComesOutWhole)
{
    const std::string big =
        "\n[Big] 1797108728\n#time=1dd8a7aa6d97954\n\"text\" = \"" + std::string(3 << 20, 'x') + "\"\n";
    const std::string text = std::string(kHeader) + big + std::string(kTouched);
    TempFolder folder;
    auto hive = loadHive(folder.file("system.reg", text));
    ASSERT_TRUE(hive);
    EXPECT_TRUE(savedText(*hive) == text);
}

// The blocks stand only in the version of the file the keys were read from: not in one rewritten
// in place since, nor in the one a save puts in its place.
TEST(HiveSavedText, NoOtherVersionOfTheFileIsCopiedFrom)
{
    const std::string text = std::string(kHeader) + std::string(kLoose) + std::string(kTouched);
    TempFolder folder;
    const auto file = folder.file("system.reg", text);
    {
        auto hive = loadHive(file);
        ASSERT_TRUE(hive);
        const int fd = ::open(file.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // One byte longer, so that the rewrite shows in the file's stamp even within one tick of
        // the file times.
        const std::string other(text.size() + 1, ';');
        ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
        ::close(fd);
        EXPECT_EQ(savedText(*hive), writtenAnew(*hive));
    }
    writeFile(file, text);
    auto hive = loadHive(file);
    ASSERT_TRUE(hive);
    EXPECT_EQ(savedText(*hive), text);
    keyAtPath(*hive, {u"Software", u"Touched"})->removeValue(u"old");
    EXPECT_EQ(savedText(*hive), writtenAnew(*hive));
    EXPECT_NE(writtenAnew(*hive).find("\n[software\\\\kv] 1797108728\n#time=1dd8a7aa6d97954\n\"bytes\"=hex:01,02\n"),
              std::string::npos);
}
