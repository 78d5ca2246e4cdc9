// The keys and values of a hive live in memory the hive owns; a key still held (by a handle, for
// one) after its hive is gone must stay whole, and so must a copy of one of its values.
#include "RegistryTestSupport.h"

#include "platform/registry/Hive.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

using namespace kestrova::platform;
using namespace kestrova::platform::testing;

TEST(HiveLifetime, KeysAndCopiedValuesOutliveTheirHive)
{
    TempFolder folder;
    const auto file = folder.file("system.reg", "WINE REGISTRY Version 2\n\n"
                                                "[Software\\\\A Rather Long Vendor Name Beyond Short Strings] 1\n"
                                                "\"Install Location For This Program\"=\"C:\\\\Program Files\\\\Vendor\"\n"
                                                "\"Blob\"=hex:01,02,03\n\n"
                                                "[Software\\\\A Rather Long Vendor Name Beyond Short Strings\\\\Child Key "
                                                "With A Long Name] 1\n");
    auto hive = Hive::load(file, "", 0);
    ASSERT_TRUE(hive) << hive.error().describe();
    // The lower-case lookup finds the key, so lookup ignores case. held keeps the key alive after
    // the hive is gone.
    KeyPtr held = (*hive)->root()->findSubkey(u"Software")->findSubkey(u"a rather long vendor name beyond short strings");
    ASSERT_TRUE(held);
    // Copied before Blob is replaced and before the hive is destroyed. The copy must still read 01
    // 02 03 at the end.
    const RegistryValue copied = *held->findValue(u"Blob");
    held->setValue(u"Added After Loading", REG_BINARY, std::vector<std::uint8_t>(100, 7));
    held->setValue(u"Blob", REG_BINARY, std::vector<std::uint8_t>(40, 9)); // replaced after loading
    // Destroys the hive while held still refers to one of its keys. The key then reports no hive.
    hive->reset();
    EXPECT_EQ(held->hive(), nullptr);

    EXPECT_EQ(held->name(), u"A Rather Long Vendor Name Beyond Short Strings");
    ASSERT_EQ(held->subkeys().size(), 1u);
    EXPECT_EQ(held->subkeys()[0]->name(), u"Child Key With A Long Name");
    // The three values are listed by name: "Added After Loading", then "Blob", then "Install
    // Location For This Program".
    ASSERT_EQ(held->values().size(), 3u);
    EXPECT_EQ(held->values()[1].name(), u"Blob");
    EXPECT_EQ(std::vector<std::uint8_t>(held->values()[1].data().begin(), held->values()[1].data().end()),
              std::vector<std::uint8_t>(40, 9));
    // String data reads back as UTF-16 units with a trailing null unit.
    EXPECT_EQ(held->values()[2].dataUnits(), u"C:\\Program Files\\Vendor" + std::u16string(1, u'\0'));
    EXPECT_EQ(std::vector<std::uint8_t>(held->values()[0].data().begin(), held->values()[0].data().end()),
              std::vector<std::uint8_t>(100, 7));
    // The key is released first. The copied value must still hold its own name and bytes
    // afterwards.
    held.reset();
    EXPECT_EQ(copied.name(), u"Blob");
    EXPECT_EQ(std::vector<std::uint8_t>(copied.data().begin(), copied.data().end()), (std::vector<std::uint8_t>{1, 2, 3}));
}
