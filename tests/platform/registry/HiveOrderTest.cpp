// Hive files that list keys and values in another order than the platform writes them: another
// program's, or one edited by hand. They must read as reading their lines in turn would, and a
// large one must not take time that grows with the square of its size.
#include "RegistryTestSupport.h"

#include "platform/registry/Registry.h"
#include "platform/registry/WineRegistryWriter.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

using namespace kestrova::platform;
using namespace kestrova::platform::testing;

namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n"
                                     "#arch=win64\n";

// A random hive body from a few names in both cases, so that keys and values are listed again
// and again, with the tree that reading its lines in turn builds, through the key's own
// one-at-a-time interface.
class RandomHive {
  public:
    explicit RandomHive(unsigned seed) : m_random(seed) {}

    std::string body;
    RegistryKey expected{u"", 0};

    void addLines(int count)
    {
        for (int i = 0; i < count; ++i) {
            switch (pick(6)) {
            case 0:
            case 1:
                keyLine();
                break;
            case 2:
                if (m_key) {
                    const std::uint64_t time = 0x1dd8a7aa6d00000 + pick(1000);
                    char line[40];
                    std::snprintf(line, sizeof line, "#time=%llx\n", static_cast<unsigned long long>(time));
                    body += line;
                    m_key->setLastWriteTime(time);
                }
                break;
            case 3:
                if (m_key) {
                    const std::string keyClass = "class" + std::to_string(pick(9));
                    body += "#class=\"" + keyClass + "\"\n";
                    m_key->setKeyClass(std::u16string(keyClass.begin(), keyClass.end()));
                }
                break;
            default:
                valueLine();
            }
        }
    }

  private:
    unsigned pick(unsigned count) { return std::uniform_int_distribution<unsigned>(0, count - 1)(m_random); }

    void keyLine()
    {
        static constexpr const char* kNames[] = {"a", "A", "b", "B", "ab", "Ab", "b_", "c"};
        const std::uint32_t seconds = 1797108000 + pick(1000);
        body += "\n[";
        RegistryKey* key = &expected;
        for (unsigned depth = 0, length = 1 + pick(3); depth < length; ++depth) {
            const std::string name = kNames[pick(std::size(kNames))];
            body += (depth > 0 ? "\\\\" : "") + name;
            key = key->subkey(std::u16string(name.begin(), name.end()), fileTimeFromUnixSeconds(seconds)).get();
        }
        body += "] " + std::to_string(seconds) + "\n";
        key->setLastWriteTime(fileTimeFromUnixSeconds(seconds));
        if (pick(8) == 0) {
            body += "#link\n";
            key->setLink(true);
        }
        m_key = key;
    }

    void valueLine()
    {
        if (!m_key)
            return;
        static constexpr const char* kNames[] = {"", "x", "X", "y", "xy", "Xy"};
        const std::string name = kNames[pick(std::size(kNames))];
        const std::string data = "data" + std::to_string(pick(100));
        body += (name.empty() ? "@" : "\"" + name + "\"") + "=\"" + data + "\"\n";
        m_key->setValue(std::u16string(name.begin(), name.end()), REG_SZ,
                        storedString(std::u16string(data.begin(), data.end())));
    }

    std::mt19937 m_random;
    RegistryKey* m_key = nullptr;
};

// Keys K00000 to K49999 under Software, and values v000000 to v099999 in one key.
std::string manyKeysAndValues(bool reversed)
{
    constexpr int kKeys = 50'000;
    constexpr int kValues = 100'000;
    std::string text(kHeader);
    text += "\n[Many] 1797108728\n#time=1dd8a7aa6d97954\n";
    char line[64];
    for (int i = 0; i < kValues; ++i) {
        const int value = reversed ? kValues - 1 - i : i;
        std::snprintf(line, sizeof line, "\"v%06d\"=dword:%08x\n", value, value);
        text += line;
    }
    for (int i = 0; i < kKeys; ++i) {
        std::snprintf(line, sizeof line, "\n[Software\\\\K%05d] 1797108728\n#time=1dd8a7aa6d97954\n",
                      reversed ? kKeys - 1 - i : i);
        text += line;
    }
    return text;
}

// Large texts are compared by their first difference: a full diff of megabytes would not fit in memory.
::testing::AssertionResult sameText(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const auto at = static_cast<std::size_t>(
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first - actual.begin());
    const std::size_t from = at < 80 ? 0 : at - 80;
    return ::testing::AssertionFailure() << "the texts differ at byte " << at << " of " << actual.size() << " and "
                                         << expected.size() << ":\n"
                                         << actual.substr(from, 160) << "\nexpected:\n"
                                         << expected.substr(from, 160);
}

} // namespace

TEST(HiveOrder, ReadingInAnyOrderGivesWhatReadingInTurnGives)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        RandomHive hive(seed);
        hive.addLines(80);
        const auto parsed = parseText(std::string(kHeader) + hive.body);
        ASSERT_TRUE(parsed) << parsed.error().describe();
        ASSERT_EQ(writeWineRegistry("", *parsed->root), writeWineRegistry("", hive.expected))
            << "seed " << seed << ":\n"
            << hive.body;
    }
}

TEST(HiveOrder, ManyKeysAndValuesInReverseOrderReadAsInOrder)
{
    const std::string inOrder = manyKeysAndValues(false);
    ASSERT_TRUE(sameText(roundTrip(inOrder), inOrder));

    const auto parsed = parseText(manyKeysAndValues(true));
    ASSERT_TRUE(parsed) << parsed.error().describe();
    const KeyPtr software = parsed->root->findSubkey(u"software");
    ASSERT_TRUE(software);
    EXPECT_EQ(software->subkeys().size(), 50'000u);
    EXPECT_EQ(parsed->root->findSubkey(u"Many")->values().size(), 100'000u);
    EXPECT_TRUE(sameText(writeWineRegistry(parsed->header, *parsed->root), inOrder));
}
