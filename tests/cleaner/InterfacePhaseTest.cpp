#include "cleaner/InterfacePhase.h"

#include "CleanerWorld.h"
#include "UndoImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace kestrova;
using system::RegRoot;
using kestrova::testing::CleanerWorld;

namespace {

// The universal marshaler, registered as on every prefix, and a class of an uninstalled program.
constexpr std::string_view Marshaler = "{00020424-0000-0000-C000-000000000046}";
constexpr std::string_view GoneClass = "{0D1C1A55-0000-4000-8000-0000000000DD}";

// An interface as the hive holds it, and whether the phase must leave it.
struct Interface {
    std::string name;
    std::string sixteenBitClass; // the default value of ProxyStubClsid; no subkey when empty
    std::string thirtyTwoBitClass; // the same for ProxyStubClsid32
    bool stays;
};

constexpr std::string_view EmptyValue = "\"\"";

// The names sort in table order, which is the order the phase meets them in.
const std::vector<Interface> Interfaces = {
    {"{00020400-0000-0000-C000-000000000046}", "", std::string(Marshaler), true}, // as a clean prefix holds it
    // Removed; the next key moves into its place and is examined too.
    {"{0D1C1A55-1000-4000-8000-000000000002}", "", std::string(GoneClass), false},
    // A registered class on either subkey keeps the interface in use.
    {"{0D1C1A55-1000-4000-8000-000000000003}", std::string(GoneClass), std::string(Marshaler), true},
    {"{0D1C1A55-1000-4000-8000-000000000004}", std::string(Marshaler), std::string(GoneClass), true},
    {"{0D1C1A55-1000-4000-8000-000000000005}", "", "", true}, // names no proxy-stub at all
    {"{0D1C1A55-1000-4000-8000-000000000006}", std::string(GoneClass), "", false},
    {"{0D1C1A55-1000-4000-8000-000000000007}", "", std::string(EmptyValue), true}, // nothing to judge
    {"{0D1C1A55-1000-4000-8000-000000000008}", std::string(GoneClass), std::string(GoneClass), false},
};

std::string classValue(const std::string& proxyStub)
{
    return proxyStub == EmptyValue ? "@=\"\"\n" : "@=\"" + proxyStub + "\"\n";
}

std::string hiveText()
{
    std::string text = "[Software\\\\Classes\\\\CLSID\\\\" + std::string(Marshaler) + "\\\\InprocServer32]\n" +
                       "@=\"C:\\\\windows\\\\system32\\\\oleaut32.dll\"\n\n";
    for (const auto& face : Interfaces) {
        const std::string key = "[Software\\\\Classes\\\\Interface\\\\" + face.name;
        text += key + "]\n@=\"IFace\"\n\n";
        text += key + "\\\\NumMethods]\n@=\"7\"\n\n";
        text += key + "\\\\BaseInterface]\n@=\"{00000000-0000-0000-C000-000000000046}\"\n\n";
        text += key + "\\\\TypeLib]\n@=\"{0D1C1A55-2000-4000-8000-000000000001}\"\n\"Version\"=\"1.0\"\n\n";
        if (!face.sixteenBitClass.empty())
            text += key + "\\\\ProxyStubClsid]\n" + classValue(face.sixteenBitClass) + "\n";
        if (!face.thirtyTwoBitClass.empty())
            text += key + "\\\\ProxyStubClsid32]\n" + classValue(face.thirtyTwoBitClass) + "\n";
    }
    return text;
}

std::string keyOf(const Interface& face) { return "Interface\\" + face.name; }

std::vector<std::string> expectedRemovals()
{
    std::vector<std::string> removed;
    for (const auto& face : Interfaces)
        if (!face.stays)
            removed.push_back("HKEY_CLASSES_ROOT\\" + keyOf(face));
    return removed;
}

class InterfacePhaseTest : public ::testing::Test {
protected:
    InterfacePhaseTest() { world.machine.systemReg(hiveText()).file(R"(C:\windows\system32\oleaut32.dll)"); }

    void runPhase(cleaner::CleaningOptions options = {})
    {
        world.open(options);
        cleaner::InterfacePhase().run(world.context());
    }


    CleanerWorld world;
};

TEST_F(InterfacePhaseTest, RemovesTheInterfacesWhoseProxyStubClassIsNotRegistered)
{
    runPhase();
    EXPECT_EQ(world.view.removed, expectedRemovals());
    for (const auto& face : Interfaces)
        EXPECT_EQ(world.hasKey(RegRoot::ClassesRoot, keyOf(face)), face.stays) << face.name;
    EXPECT_TRUE(world.hasKey(RegRoot::ClassesRoot, "CLSID\\" + std::string(Marshaler)));
    EXPECT_TRUE(world.ui.shown.empty());
}

TEST_F(InterfacePhaseTest, ShowsEveryInterfaceItLooksAt)
{
    runPhase();
    std::vector<std::string> expected;
    for (const auto& face : Interfaces)
        expected.push_back("Scanning Registry Key: \rHKEY_CLASSES_ROOT\\ " + keyOf(face));
    EXPECT_EQ(world.view.progress, expected);
}

TEST_F(InterfacePhaseTest, TheUndoFileRestoresEveryRemovedInterfaceWithItsSubkeys)
{
    world.open();
    kestrova::testing::expectUndoRestores(world, "HKEY_CLASSES_ROOT\\Interface", [&] {
        cleaner::InterfacePhase().run(world.context());
    });
}

TEST_F(InterfacePhaseTest, APreviewNamesTheSameRemovalsAndWritesNothing)
{
    runPhase({.dryRun = true});
    EXPECT_EQ(world.view.removed, expectedRemovals());
    kestrova::testing::expectNoUndoWritten(world);
}

} // namespace
