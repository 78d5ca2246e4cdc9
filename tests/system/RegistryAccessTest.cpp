/*
 * Tests RegistryAccess on a test machine whose system hive holds one key with a value of each
 * kind. GetRegValue returns the rendered text and also leaves it, the type flags and regFound in
 * public fields, which the tests check after each call. Writing, creating, deleting and
 * enumerating keys and values are checked by reading back through the same object or through the
 * raw Registry. Special-folder lookup is also tested, including a failed lookup that shows the
 * user one message and then ends the program.
 */
#include "system/RegistryAccess.h"

#include "platform/TextEncoding.h"
#include "support/ChildProcess.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace kestrova;
using namespace kestrova::system;
using kestrova::testing::ScriptedUserInterface;
using kestrova::testing::TestMachine;

namespace {

// Hive text. str(2) and str(7) hold expand and multi-string data, and hex(n) gives a type
// explicitly; the cases below refer to these value names.
constexpr std::string_view valuesKey = R"(
[Software\\Kv\\Values]
"Bin6"=hex:01,00,00,00,02,00
"Bin9"=hex:01,0a,ff,00,00,00,00,00,10
"DwordAll"=dword:ffffffff
"Empty"=""
"ExpandMiddle"=str(2):"x;%SystemRoot%\\a.dll"
"ExpandQuoted"=str(2):"\"%ProgramFiles%\\App\\app.exe\" /s"
"ExpandStart"=str(2):"%SYSTEMROOT%\\system32\\a.dll"
"ExpandUnknown"=str(2):"%NoSuchVariable%\\a.dll"
"ExpandWindir"=str(2):"%windir%\\a.dll"
"Multi"=str(7):"one\0two\0"
"NoTerminator"=hex(1):41,00,42,00
"Qword"=hex(b):01,00,00,00,00,00,00,00
"Resource"=hex(8):01,02
"Text"="C:\\windows\\a.dll"
)";

class RegistryAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key is seeded before loadRegistry so that the loaded registry holds it.
        machine.systemReg(valuesKey);
        registry = machine.loadRegistry();
        ASSERT_TRUE(registry);
        folders.emplace(*registry);
        folders->LoadSystemDir();
        // Emplaced last because it is built from the registry, folders, scan state and UI above.
        access.emplace(*registry, *folders, scan, ui);
    }

    TestMachine machine;
    std::unique_ptr<platform::Registry> registry;
    std::optional<Folders> folders;
    // Shared with RegistryAccess. RegKeyExists falls back to its key, subpath and value name when
    // it is given an empty path.
    ScanState scan;
    ScriptedUserInterface ui;
    std::optional<RegistryAccess> access;
};

} // namespace

TEST_F(RegistryAccessTest, RendersEachTypeAndSetsItsFlags)
{
    // From these cases: a string without its terminating NUL still reads as text. Expand strings
    // replace known variables in any letter case and anywhere in the text, but leave unknown ones
    // as written. A DWORD with all bits set renders signed as -1. A multi-string joins its parts
    // with "; ". A QWORD renders empty and sets no flag.
    const struct {
        std::string name;
        std::string text;
        bool isString, isExpand, isDword, isBinary, isMulti;
    } cases[] = {
        {"Text", "C:\\windows\\a.dll", true, false, false, false, false},
        {"NoTerminator", "AB", true, false, false, false, false},
        {"Empty", "", true, false, false, false, false},
        {"ExpandStart", "C:\\windows\\system32\\a.dll", true, true, false, false, false},
        {"ExpandWindir", "C:\\windows\\a.dll", true, true, false, false, false},
        {"ExpandQuoted", "\"C:\\Program Files\\App\\app.exe\" /s", true, true, false, false, false},
        {"ExpandMiddle", "x;C:\\windows\\a.dll", true, true, false, false, false},
        {"ExpandUnknown", "%NoSuchVariable%\\a.dll", true, true, false, false, false},
        {"Bin6", "1", false, false, false, true, false},
        {"Bin9", "1AFF0000010", false, false, false, true, false},
        {"Resource", "12", false, false, false, true, false},
        {"DwordAll", "-1", false, false, true, false, false},
        {"Multi", "one; two", false, false, false, false, true},
        {"Qword", "", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(access->GetRegValue("Software\\Kv\\Values", c.name, LocalMachine), c.text);
        // GetRegValue both returns the text and stores it in regValue; the two must agree.
        EXPECT_EQ(access->regValue, c.text);
        EXPECT_EQ(access->regIsString, c.isString);
        EXPECT_EQ(access->regIsExpand, c.isExpand);
        EXPECT_EQ(access->regIsDword, c.isDword);
        EXPECT_EQ(access->regIsBinary, c.isBinary);
        EXPECT_EQ(access->regIsMulti, c.isMulti);
    }
}

TEST_F(RegistryAccessTest, FailedReadClearsValueAndFlagsButNotRegFound)
{
    // A successful read sets regFound first, so the checks below show that failed reads leave it
    // as it was.
    access->GetRegValue("Software\\Kv\\Values", "DwordAll", LocalMachine);
    ASSERT_TRUE(access->regFound);
    EXPECT_EQ(access->GetRegValue("Software\\Kv\\Values", "Missing", LocalMachine), "");
    EXPECT_EQ(access->GetRegValue("Software\\Kv\\Nowhere", "Text", LocalMachine), "");
    // Root 9 makes the read fail with empty text, as a missing key or value does.
    EXPECT_EQ(access->GetRegValue("Software\\Kv\\Values", "Text", 9), "");
    // The flags set by the DWORD read are cleared by the failures.
    EXPECT_FALSE(access->regIsDword);
    EXPECT_TRUE(access->regFound);
}

TEST_F(RegistryAccessTest, KeyExistsTestsScanKeyWhenThePathIsEmpty)
{
    // With an empty path the key is scanKey plus scanSubPath, the value is scanValueName, and that
    // name is copied into the caller's string.
    scan.scanKey = "Software\\Kv";
    scan.scanSubPath = "\\Values";
    scan.scanValueName = "Text";
    std::string valueName = "ignored";
    EXPECT_TRUE(access->RegKeyExists(LocalMachine, "", valueName));
    EXPECT_EQ(valueName, "Text");
    EXPECT_TRUE(access->regFound);

    scan.scanValueName = "Missing";
    // A missing value makes the check false and also clears regFound.
    EXPECT_FALSE(access->RegKeyExists(LocalMachine, "", valueName));
    EXPECT_FALSE(access->regFound);

    std::string none;
    // Key names match without regard to letter case, and an empty value name tests only the key.
    EXPECT_TRUE(access->RegKeyExists(LocalMachine, "SOFTWARE\\kv\\values", none));
    EXPECT_FALSE(access->RegKeyExists(LocalMachine, "Software\\Kv\\Gone", none));
    EXPECT_FALSE(access->RegKeyExists(DynData, "Software", none));
}

TEST_F(RegistryAccessTest, SetValueWritesIntoExistingKeysOnly)
{
    // Type 1 stores UTF-8 text that reads back unchanged. Type 3 stores "3802" as binary that
    // renders as the same text. Type 4 takes a signed number.
    EXPECT_EQ(access->SetRegValue("Software\\Kv\\Values", "New", "caf\xc3\xa9", LocalMachine, 1), 0);
    EXPECT_EQ(access->GetRegValue("Software\\Kv\\Values", "New", LocalMachine), "caf\xc3\xa9");
    EXPECT_EQ(access->SetRegValue("Software\\Kv\\Values", "Stamp", "3802", LocalMachine, 3), 0);
    EXPECT_EQ(access->GetRegValue("Software\\Kv\\Values", "Stamp", LocalMachine), "3802");
    EXPECT_TRUE(access->regIsBinary);
    EXPECT_EQ(access->SetRegValue("Software\\Kv\\Values", "Count", "-7", LocalMachine, 4), 0);
    EXPECT_EQ(access->GetRegValue("Software\\Kv\\Values", "Count", LocalMachine), "-7");

    // Text that type 3 cannot take is refused with ERROR_INVALID_PARAMETER, and the stored value
    // is left as it was.
    EXPECT_EQ(access->SetRegValue("Software\\Kv\\Values", "Stamp", "3.8x", LocalMachine, 3),
              platform::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(access->GetRegValue("Software\\Kv\\Values", "Stamp", LocalMachine), "3802");
    // SetRegValue does not create keys: the missing key gives ERROR_FILE_NOT_FOUND and is still
    // absent afterwards.
    EXPECT_EQ(access->SetRegValue("Software\\Kv\\Nowhere", "New", "x", LocalMachine, 1), platform::ERROR_FILE_NOT_FOUND);
    std::string none;
    EXPECT_FALSE(access->RegKeyExists(LocalMachine, "Software\\Kv\\Nowhere", none));
}

TEST_F(RegistryAccessTest, DeleteValueLeavesAMissingKeyMissing)
{
    access->DeleteRegValue("Software\\Kv\\Values", "Text", LocalMachine);
    std::string name = "Text";
    // When a value name is given, the check is false once that value is gone, even though the key
    // remains.
    EXPECT_FALSE(access->RegKeyExists(LocalMachine, "Software\\Kv\\Values", name));
    // Deleting a value from a missing key must not create the key.
    access->DeleteRegValue("Software\\Kv\\Nowhere", "Text", LocalMachine);
    std::string none;
    EXPECT_FALSE(access->RegKeyExists(LocalMachine, "Software\\Kv\\Nowhere", none));
}

TEST_F(RegistryAccessTest, CreateKeyMakesTheWholePathAndKeepsAnExistingKey)
{
    // The parent keys A and B do not exist yet, so the whole chain has to be created.
    access->CreateRegKey("Software\\Kv\\A\\B\\C", LocalMachine);
    std::string none;
    EXPECT_TRUE(access->RegKeyExists(LocalMachine, "Software\\Kv\\A\\B\\C", none));
    // Creating an existing key keeps its values.
    access->CreateRegKey("Software\\Kv\\Values", LocalMachine);
    EXPECT_EQ(access->GetRegValue("Software\\Kv\\Values", "Text", LocalMachine), "C:\\windows\\a.dll");
}

TEST_F(RegistryAccessTest, EnumerationEndsWithAMarker)
{
    // They are created in an order different from the expected one, so the test checks the
    // registry's ordering rather than the order of creation.
    for (const char* name : {"b", "A", "_c"})
        access->CreateRegKey(std::string("Software\\Kv\\Enum\\") + name, LocalMachine);
    platform::RegHandle handle = 0;
    ASSERT_EQ(registry->openKey(platform::HKEY_LOCAL_MACHINE, "Software\\Kv\\Enum", platform::KEY_READ, handle), 0);
    std::vector<std::string> names;
    // The loop stops on either marker; stopping on BadKey keeps a failing handle from looping
    // forever.
    for (std::uint32_t i = 0;; ++i) {
        access->EnumRegSubKey(i, handle);
        if (access->enumKeyName == NoMoreKeys || access->enumKeyName == BadKey)
            break;
        names.push_back(access->enumKeyName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"_c", "A", "b"}));
    EXPECT_EQ(access->enumKeyName, NoMoreKeys);
    registry->closeKey(handle);
    // A closed handle gives BadKey rather than NoMoreKeys.
    access->EnumRegSubKey(0, handle);
    EXPECT_EQ(access->enumKeyName, BadKey);
    // A root constant is accepted in place of an opened handle.
    access->EnumRegSubKey(0, LocalMachine);
    EXPECT_NE(access->enumKeyName, BadKey);
}

TEST_F(RegistryAccessTest, DeleteKeyRemovesTheWholeSubtree)
{
    // Thirty-two siblings and a nine-level chain ending in a value, so the delete has to go both
    // wide and deep.
    for (int i = 0; i < 32; ++i)
        access->CreateRegKey("Software\\Kv\\Tree\\Wide\\" + std::to_string(i), LocalMachine);
    std::string chain = "Software\\Kv\\Tree\\Deep";
    for (int depth = 0; depth < 9; ++depth)
        chain += "\\Level" + std::to_string(depth);
    access->CreateRegKey(chain, LocalMachine);
    access->SetRegValue(chain, "Leaf", "x", LocalMachine, 1);

    access->DeleteRegKey("Software\\Kv\\Tree", LocalMachine);
    std::string none;
    EXPECT_FALSE(access->RegKeyExists(LocalMachine, "Software\\Kv\\Tree", none));
    EXPECT_TRUE(access->RegKeyExists(LocalMachine, "Software\\Kv\\Values", none));
    // The delete yields to the UI while it works through the subtree.
    EXPECT_GT(ui.yields, 0);
}

TEST_F(RegistryAccessTest, DeleteKeyRemovesALinkButNotItsTarget)
{
    access->CreateRegKey("Software\\Kv\\Target\\Child", LocalMachine);
    access->CreateRegKey("Software\\Kv\\Holder", LocalMachine);
    platform::RegHandle holder = 0;
    ASSERT_EQ(registry->openKey(platform::HKEY_LOCAL_MACHINE, "Software\\Kv\\Holder", platform::KEY_SIX_RIGHTS, holder), 0);
    ASSERT_EQ(registry->createLink(holder, "Link", "\\Registry\\Machine\\Software\\Kv\\Target"), 0);
    registry->closeKey(holder);
    std::string none;
    // Reaching Child through Link shows that lookups follow the link.
    ASSERT_TRUE(access->RegKeyExists(LocalMachine, "Software\\Kv\\Holder\\Link\\Child", none));

    // Deleting Holder removes the link itself, while Target and its child stay, so the delete does
    // not descend through the link.
    access->DeleteRegKey("Software\\Kv\\Holder", LocalMachine);
    EXPECT_FALSE(access->RegKeyExists(LocalMachine, "Software\\Kv\\Holder", none));
    EXPECT_TRUE(access->RegKeyExists(LocalMachine, "Software\\Kv\\Target\\Child", none));
}

TEST_F(RegistryAccessTest, SpecialFoldersComeFromTheirKeys)
{
    const struct {
        std::string name, folder;
    } cases[] = {
        {"ProgramFiles", "C:\\Program Files"},
        {"commonfiles", "C:\\Program Files\\Common Files"},
        {"CommonFilesDir", "C:\\Program Files\\Common Files"},
        {"Desktop", "C:\\users\\root\\Desktop"},
        {"AppData", "C:\\users\\root\\AppData\\Roaming"},
    };
    // Both spellings of the common-files name give the same folder. GetSpecialFolder lowercases
    // the caller's name in place.
    for (const auto& c : cases) {
        std::string name = c.name;
        EXPECT_EQ(access->GetSpecialFolder(name), c.folder) << c.name;
        EXPECT_EQ(name, platform::asciiLower(c.name));
    }
    // Startup is read from the Common Startup value, which is written here first. No message is
    // shown when a lookup succeeds.
    access->SetRegValue("Software\\Microsoft\\Windows\\CurrentVersion\\explorer\\shell folders", "Common Startup",
                        "C:\\ProgramData\\Startup", LocalMachine, 1);
    std::string startup = "startup";
    EXPECT_EQ(access->GetSpecialFolder(startup), "C:\\ProgramData\\Startup");
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(RegistryAccessTest, AnUnrecordedSpecialFolderEndsTheProgram)
{
    // A name with no folder recorded shows a single OK message, sets endRequested and throws
    // ProgramEndRequested.
    std::string name = "MEDIA";
    EXPECT_THROW(access->GetSpecialFolder(name), ProgramEndRequested);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text,
              "The Registry is missing information about the location of your media   This program will now shut down.");
    EXPECT_EQ(ui.shown[0].buttons, Buttons::Ok);
    EXPECT_TRUE(ui.endRequested);
}

// Run as another user when the tests run as root, for whom permissions do not bind.
TEST(RegistryAccessReadOnly, KeysOfAnUnwritableHiveCountAsAbsent)
{
    TestMachine machine;
    machine.systemReg("[Software\\\\Kv]\n\"Text\"=\"here\"\n");
    // The hive file and its folder are made read-only for an unprivileged owner.
    kestrova::testing::giveToUnprivilegedUser(machine.folder());
    std::filesystem::permissions(machine.folder() / "system.reg", std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    std::filesystem::permissions(machine.folder(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::replace);
    // Loaded in a child process, the registry returns empty text for a value the hive does hold,
    // so keys of a hive that cannot be written count as absent.
    EXPECT_TRUE(kestrova::testing::passesInChildProcess([&] {
        auto registry = machine.loadRegistry();
        ASSERT_TRUE(registry);
        Folders folders(*registry);
        ScanState scan;
        ScriptedUserInterface ui;
        RegistryAccess access(*registry, folders, scan, ui);
        EXPECT_EQ(access.GetRegValue("Software\\Kv", "Text", LocalMachine), "");
    }));
}
