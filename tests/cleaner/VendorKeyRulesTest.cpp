/*
 * Tests the rules that look under HKEY_CLASSES_ROOT\CLSID for one vendor's marker class keys, ask
 * the user once about each of three product groups, and record the answer twice: by rewriting a
 * value on the marker key, so a later run does not ask again, and by protecting the group's keys,
 * under the vendor's name, in the exception list file in the application folder. The fixture turns
 * hive text into a registry, builds Folders and RegistryAccess on it, and calls
 * ApplyVendorKeyRules with a scripted user interface, so load must come before run. Other tests
 * cover shared class exceptions, the repair of a renamed class, a follow-up set of keys, and a
 * list file that cannot be written.
 */
#include "cleaner/ExceptionList.h"
#include "cleaner/VendorKeyRules.h"

#include "platform/machine/PathResolver.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestMachine.h"
#include "system/Folders.h"
#include "system/RegistryAccess.h"
#include "system/ScanState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace kestrova;
using cleaner::ExceptionList;
using cleaner::ExceptionSection;
using kestrova::testing::TestMachine;
using system::Answer;
using system::Buttons;
namespace fs = std::filesystem;

namespace {

// The constructor creates this folder, so the exception list has somewhere to be written.
constexpr std::string_view ApplicationFolderPath = R"(C:\Program Files\NT Kestrova)";
// Tests delete this file to start with an empty list, write it to seed protected keys, or create a
// folder here to make every write fail.
constexpr std::string_view ListPath = R"(C:\Program Files\NT Kestrova\Badfile.sfc)";

// The class keys as the vendor's products register them.
constexpr std::string_view Norton2002Marker = "{ED684A02-595D-11D3-98F0-00C04F609259}";
// Each group has a marker key the rules look for and further keys that a Yes protects, as the
// ProductCase expectations list them.
constexpr std::string_view Norton2002Second = "{ED684A00-595D-11D3-98F0-00C04F609259}";
constexpr std::string_view Norton2002Third = "{6C608C83-6968-49D2-BEED-BDF312B66206}";
constexpr std::string_view AntiVirusMarker = "{E001E262-5579-11d3-B9D4-00C04FAC114C}";
constexpr std::string_view AntiVirusSecond = "{E001E261-5579-11d3-B9D4-00C04FAC114C}";
constexpr std::string_view AntiVirusThird = "{E001E263-5579-11d3-B9D4-00C04FAC114C}";
constexpr std::string_view AntiVirusFourth = "{E001E264-5579-11d3-B9D4-00C04FAC114C}";
// Any of First, Second or Last can trigger the group's question, as the SystemWorks cases show.
constexpr std::string_view SystemWorksFirst = "{BC48E814-09D6-11D1-AB71-00A02401D618}";
constexpr std::string_view SystemWorksSecond = "{EB8E8BE4-1377-11D3-B3C3-005004616735}";
constexpr std::string_view SystemWorksLast = "{EF097686-A615-453d-B394-D418E133C9DF}";
// The repair sets this class's default value back to "VideoRenderCtl Class" and deletes its Maker
// value.
constexpr std::string_view RenamedClass = "{0D773E0E-F494-11D0-8C12-00A02499EF9B}";
// FollowUpMarker, FollowUpFirst and SystemWorksLast are protected once a trigger key is protected
// under the vendor's name.
constexpr std::string_view FollowUpMarker = "{F853B2C7-386A-11D3-A860-006097897A00}";
constexpr std::string_view FollowUpFirst = "{EF097687-A615-453d-B394-D418E133C9DF}";

// SystemWorksFirst is not in this set but Second and Last are, which is why the first-key Yes case
// adds it to the kept keys and the last-key case needs the set alone.
const std::vector<std::string_view> SystemWorksSet = {
    "{EB8E8BE2-1377-11D3-B3C3-005004616735}", "{EB8E8BE3-1377-11D3-B3C3-005004616735}",
    "{EB8E8BE4-1377-11D3-B3C3-005004616735}", "{bdc67890-4fc0-11d0-a805-00aa006d2ea4}",
    "{888D5481-CABB-11D1-8505-00A0C91F9CA0}", "{73822330-B759-11D0-9E3D-00A0C911C819}",
    "{EF097685-A615-453d-B394-D418E133C9DF}", "{EF097686-A615-453d-B394-D418E133C9DF}",
    "{EF097687-A615-453d-B394-D418E133C9DF}", "{EF097688-A615-453d-B394-D418E133C9DF}",
};
// Excepted with value "1" and no vendor name on every run, even on a registry with none of the
// vendor's keys; that is also why AntiVirusThird has no vendor recorded after a No.
const std::vector<std::string_view> SharedClasses = {
    "{0000051A-0000-0010-8000-00AA006d2EA4}",
    "{08B0E5C0-4FCB-11CF-AAA5-00401C608500}",
    AntiVirusThird,
};

// The texts are compared exactly; the third group's question asks whether to fix the keys, while
// the other two ask whether to stop reading them.
const std::string AskNorton2002 =
    "NT Kestrova found some poorly structured Registry Key belonging to Norton 2002. Do you want Kestrova not to "
    "read these Keys? If not Kestrova will delete this Keys when it looks for file errors in the Registry.";
const std::string AskAntiVirus =
    "NT Kestrova found some poorly structured Registry Key belonging to Norton AntiVirus 2000. Do you want Kestrova "
    "not to read these Keys? If not Kestrova will delete this Keys when it looks for file errors in the Registry.";
const std::string AskSystemWorks =
    "NT Kestrova found some poorly structured Registry Key belonging to Norton System Works. Do you want Kestrova to "
    "fix these Keys? If not Kestrova will delete this Keys when it looks for file errors in the Registry.";
// The notes shown after an AntiVirus or SystemWorks answer; a Norton2002 answer shows no note.
const std::string KeysKept = "Norton Registry Keys will not be read.";
const std::string KeysDeleted = "Kestrova will delete these Keys when it looks for File Errors in the Registry.";

// One class key under HKEY_CLASSES_ROOT\CLSID in the system hive's text, with its value lines.
std::string classKey(std::string_view name, std::string_view values = "")
{
    // Backslashes are doubled because the hive text escapes them, so classKey("{X}", "@=\"v\"")
    // yields a key header, the line @="v" and a blank line closing the block; with no values the
    // key is created empty.
    return "[Software\\\\Classes\\\\CLSID\\\\" + std::string(name) + "]\n" + std::string(values) + "\n";
}

class VendorKeyRulesTest : public ::testing::Test {
protected:
    VendorKeyRulesTest() { machine.folder(ApplicationFolderPath); }

    // An empty hive string keeps whatever system hive the machine already has; registry, folders
    // and access are built in this order because each takes the one before it by reference.
    void load(const std::string& systemHive)
    {
        if (!systemHive.empty())
            machine.systemReg(systemHive);
        registry = machine.loadRegistry();
        folders.emplace(*registry);
        access.emplace(*registry, *folders, scan, ui);
    }
    platform::Status run() { return cleaner::ApplyVendorKeyRules(list, *access, scan, ui); }
    // Runs and fails the test on an error; returns the texts shown during the run.
    std::vector<std::string> runShowing()
    {
        // Only this run's texts are returned, so a second run can be checked on its own.
        ui.shown.clear();
        const platform::Status status = run();
        EXPECT_TRUE(status.ok()) << status.error().describe();
        std::vector<std::string> texts;
        for (const auto& shown : ui.shown)
            texts.push_back(shown.text);
        return texts;
    }

    // An empty value name reads the default value; a value that is not there reads as "", as the
    // AntiVirusNo case expects for Name.
    std::string classValue(std::string_view name, std::string_view valueName)
    {
        return access->GetRegValue("CLSID\\" + std::string(name), valueName, system::ClassesRoot);
    }
    bool hasClassValue(std::string_view name, std::string_view valueName)
    {
        std::string tested(valueName);
        return access->RegKeyExists(system::ClassesRoot, "CLSID\\" + std::string(name), tested);
    }
    // Protected means both excepted in the ClassKey section and recorded under the vendor's name;
    // an excepted shared class with no name does not count.
    bool isProtected(std::string_view name) const
    {
        return list.excepts(ExceptionSection::ClassKey, name) && list.protectedBy(name) == "Norton";
    }

    TestMachine machine;
    platform::PathResolver paths{machine.folder()};
    ExceptionList list{paths, ApplicationFolderPath};
    // registry, folders and access are only filled in load, after the test has written its hive;
    // access is declared last, so it is destroyed before the objects it refers to.
    std::unique_ptr<platform::Registry> registry;
    std::optional<system::Folders> folders;
    system::ScanState scan;
    kestrova::testing::ScriptedUserInterface ui;
    std::optional<system::RegistryAccess> access;
};

// The list is deleted before each run to show that the shared classes are written again every
// time, not just on first use.
TEST_F(VendorKeyRulesTest, WithoutTheVendorsKeysAsksNothingAndExceptsTheSharedClassesOnEveryRun)
{
    load("");
    for (int runNumber = 1; runNumber <= 2; ++runNumber) {
        fs::remove(machine.hostPath(ListPath));
        EXPECT_TRUE(runShowing().empty()) << "run " << runNumber;
        for (const std::string_view key : SharedClasses) {
            EXPECT_EQ(list.value(ExceptionSection::ClassKey, key), "1") << key << " run " << runNumber;
            EXPECT_EQ(list.protectedBy(key), "") << key;
        }
    }
    // Nothing was marked in the registry either.
    EXPECT_FALSE(hasClassValue(SystemWorksFirst, ""));
}

// ---- the questions, one product per case

struct Marker {
    std::string_view key;
    std::string_view valueName;
    // The marker's value expected after the first run; "" when the answer must leave it unset.
    std::string text; // after the first run
};

struct ProductCase {
    const char* name;
    std::string hive;
    Answer answer;
    std::vector<std::string> shown; // on the first run, the question first
    std::vector<std::string_view> keptKeys;
    std::vector<std::string_view> deletableKeys; // keys with no vendor recorded
    Marker marker;
    // Whether the second run shows the same question again, which depends on the first run having
    // changed the marker's value.
    bool asksAgain;
};

class ProductTest : public VendorKeyRulesTest, public ::testing::WithParamInterface<ProductCase> {};

TEST_P(ProductTest, AsksOnceAndRecordsTheAnswer)
{
    const ProductCase& c = GetParam();
    load(c.hive);
    ui.answers = {c.answer};

    EXPECT_EQ(runShowing(), c.shown);
    // Only the first shown text is a Yes/No question; any later one is a note with just an Ok
    // button.
    for (std::size_t i = 0; i < ui.shown.size(); ++i)
        EXPECT_EQ(ui.shown[i].buttons, i == 0 ? Buttons::YesNo : Buttons::Ok) << i;
    for (const std::string_view key : c.keptKeys)
        EXPECT_TRUE(isProtected(key)) << key;
    for (const std::string_view key : c.deletableKeys)
        EXPECT_EQ(list.protectedBy(key), "") << key;
    EXPECT_EQ(classValue(c.marker.key, c.marker.valueName), c.marker.text);

    const std::vector<std::string> second = runShowing();
    if (c.asksAgain) {
        ASSERT_FALSE(second.empty());
        EXPECT_EQ(second.front(), c.shown.front());
    } else {
        EXPECT_TRUE(second.empty());
    }
}

// A Yes rewrites the marker's value, and AllAnsweredBefore holds exactly the values a Yes writes,
// so it asks nothing; a No on the first two groups leaves the marker as it was, so they ask again,
// while a No on SystemWorks still writes Maker="NSW" and is not asked again.
INSTANTIATE_TEST_SUITE_P(
    VendorKeys, ProductTest,
    ::testing::Values(
        ProductCase{"Norton2002Yes",
                    classKey(Norton2002Marker, "@=\"Norton 2002\""),
                    Answer::Yes,
                    {AskNorton2002},
                    {Norton2002Marker, Norton2002Second, Norton2002Third},
                    {},
                    {Norton2002Marker, "", "Norton System Works"},
                    false},
        ProductCase{"Norton2002No",
                    classKey(Norton2002Marker, "@=\"Norton 2002\""),
                    Answer::No,
                    {AskNorton2002},
                    {},
                    {Norton2002Marker, Norton2002Second, Norton2002Third},
                    {Norton2002Marker, "", "Norton 2002"},
                    true},
        ProductCase{"AntiVirusYes",
                    classKey(AntiVirusMarker, "\"Name\"=\"NAV\""),
                    Answer::Yes,
                    {AskAntiVirus, KeysKept},
                    {AntiVirusMarker, AntiVirusSecond, AntiVirusThird, AntiVirusFourth},
                    {},
                    {AntiVirusMarker, "Name", "Norton AntiVirus"},
                    false},
        ProductCase{"AntiVirusNo",
                    classKey(AntiVirusMarker),
                    Answer::No,
                    {AskAntiVirus, KeysDeleted},
                    {},
                    {AntiVirusMarker, AntiVirusSecond, AntiVirusThird, AntiVirusFourth},
                    {AntiVirusMarker, "Name", ""},
                    true},
        // The first marker key found carries the marker; a later one is left alone.
        ProductCase{"SystemWorksYes",
                    classKey(SystemWorksFirst) + classKey(SystemWorksSecond),
                    Answer::Yes,
                    {AskSystemWorks, KeysKept},
                    [] {
                        // The marker key found first is protected along with the set, since it is
                        // not a member of it.
                        std::vector<std::string_view> keys = SystemWorksSet;
                        keys.push_back(SystemWorksFirst);
                        return keys;
                    }(),
                    {},
                    {SystemWorksFirst, "Maker", "NSW"},
                    false},
        // A No is remembered too: the question does not come back.
        ProductCase{"SystemWorksNoOnALaterMarkerKey",
                    classKey(SystemWorksSecond),
                    Answer::No,
                    {AskSystemWorks, KeysDeleted},
                    {},
                    {SystemWorksSecond, SystemWorksFirst},
                    {SystemWorksSecond, "Maker", "NSW"},
                    false},
        ProductCase{"SystemWorksYesOnTheLastMarkerKey",
                    classKey(SystemWorksLast, "\"Maker\"=\"other\""),
                    Answer::Yes,
                    {AskSystemWorks, KeysKept},
                    SystemWorksSet,
                    {},
                    {SystemWorksLast, "Maker", "NSW"},
                    false},
        ProductCase{"AllAnsweredBefore",
                    classKey(Norton2002Marker, "@=\"Norton System Works\"") +
                        classKey(AntiVirusMarker, "\"Name\"=\"Norton AntiVirus\"") +
                        classKey(SystemWorksFirst, "\"Maker\"=\"NSW\""),
                    Answer::Yes,
                    {},
                    {},
                    {Norton2002Marker, AntiVirusMarker, SystemWorksFirst},
                    {Norton2002Marker, "", "Norton System Works"},
                    false}),
    [](const ::testing::TestParamInfo<ProductCase>& param) { return std::string(param.param.name); });

TEST_F(VendorKeyRulesTest, QuestionsComeInTheirOrder)
{
    // The hive lists the keys in the reverse of the order the questions come in, so the order of
    // the questions comes from the rules, not from the registry.
    load(classKey(SystemWorksFirst) + classKey(AntiVirusMarker) + classKey(Norton2002Marker));
    // Five answers, one for each shown text: No to the first question, which shows no note; No and
    // then Ok for each of the other two, to answer the question and close its note.
    ui.answers = {Answer::No, Answer::No, Answer::Ok, Answer::No, Answer::Ok};
    EXPECT_EQ(runShowing(), (std::vector<std::string>{AskNorton2002, AskAntiVirus, KeysDeleted, AskSystemWorks,
                                                      KeysDeleted}));
}

// ---- the renamed class

struct RenameCase {
    const char* name;
    // This key sits at the root of the machine hive text, not under Software\Classes, so it is
    // apart from the class key the test also writes.
    std::string machineKey; // under HKEY_LOCAL_MACHINE\CLSID
    bool repaired;
};

class RenamedClassTest : public VendorKeyRulesTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenamedClassTest, GetsItsNameBackWhenTheMachineKeyIsMarked)
{
    const RenameCase& c = GetParam();
    // The class key always carries the renamed default and a Maker value, so only the machine key
    // decides whether the repair runs.
    load(c.machineKey + classKey(RenamedClass, "@=\"Norton System Works\"\n\"Maker\"=\"Symantec\"") +
         classKey(SystemWorksFirst));

    const std::vector<std::string> shown = runShowing();
    if (c.repaired) {
        EXPECT_EQ(classValue(RenamedClass, ""), "VideoRenderCtl Class");
        EXPECT_FALSE(hasClassValue(RenamedClass, "Maker"));
        // The repair also writes Maker="NSW" on the SystemWorks marker, which is why that group's
        // question is not shown.
        EXPECT_EQ(classValue(SystemWorksFirst, "Maker"), "NSW");
        // The repair answers the System Works question for the user.
        EXPECT_TRUE(shown.empty());
    } else {
        EXPECT_EQ(classValue(RenamedClass, ""), "Norton System Works");
        EXPECT_EQ(classValue(RenamedClass, "Maker"), "Symantec");
        EXPECT_EQ(shown, (std::vector<std::string>{AskSystemWorks, KeysDeleted}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    VendorKeys, RenamedClassTest,
    ::testing::Values(RenameCase{"MakerValue", "[CLSID\\\\{0D773E0E-F494-11D0-8C12-00A02499EF9B}]\n\"Maker\"=\"x\"\n",
                                 true},
                      RenameCase{"RenamedDefault",
                                 "[CLSID\\\\{0D773E0E-F494-11D0-8C12-00A02499EF9B}]\n@=\"Norton System Works\"\n", true},
                      RenameCase{"OtherDefault", "[CLSID\\\\{0D773E0E-F494-11D0-8C12-00A02499EF9B}]\n@=\"Video\"\n",
                                 false},
                      // The classes' own marks do not count: only the machine key's.
                      RenameCase{"NoMachineKey", "", false}),
    [](const ::testing::TestParamInfo<RenameCase>& param) { return std::string(param.param.name); });

// With only the machine key present, the repair must not create the class key it would restore,
// nor the SystemWorks marker key.
TEST_F(VendorKeyRulesTest, RenamedClassRepairCreatesNoClassKeys)
{
    load("[CLSID\\\\{0D773E0E-F494-11D0-8C12-00A02499EF9B}]\n\"Maker\"=\"x\"\n");
    EXPECT_TRUE(runShowing().empty());
    EXPECT_FALSE(hasClassValue(RenamedClass, ""));
    EXPECT_FALSE(hasClassValue(SystemWorksFirst, ""));
}

// ---- the follow-up set

TEST_F(VendorKeyRulesTest, FollowUpSetJoinsAProtectedProductOnce)
{
    load("");
    // Each pass rewrites the list with one trigger protected under the vendor's name; every
    // trigger alone must bring in all three follow-up keys.
    for (const std::string_view trigger : {AntiVirusSecond, Norton2002Second, RenamedClass}) {
        machine.file(ListPath, "[ProtectedKeys]\r\n" + std::string(trigger) + "=Norton\r\n");
        EXPECT_TRUE(runShowing().empty());
        for (const std::string_view key : {FollowUpFirst, FollowUpMarker, SystemWorksLast})
            EXPECT_TRUE(isProtected(key)) << key << " after " << trigger;
    }

    // With the set complete, a later change to one of its entries is left as the user made it.
    ASSERT_TRUE(list.protect(FollowUpFirst, "Other").ok());
    // The set is already complete, so this run must not put the vendor's name back on
    // FollowUpFirst.
    runShowing();
    EXPECT_EQ(list.protectedBy(FollowUpFirst), "Other");
}

TEST_F(VendorKeyRulesTest, FollowUpSetNeedsTheVendorsOwnEntry)
{
    load("");
    // A trigger key protected under another name does not bring in the follow-up set.
    machine.file(ListPath, "[ProtectedKeys]\r\n{ED684A00-595D-11D3-98F0-00C04F609259}=Zone Alarm\r\n");
    runShowing();
    for (const std::string_view key : {FollowUpFirst, FollowUpMarker, SystemWorksLast})
        EXPECT_EQ(list.protectedBy(key), "") << key;
}

// ---- failures

// A folder where the list should be: nothing can be written to it.
TEST_F(VendorKeyRulesTest, AnUnwritableListStopsTheRulesBeforeAnyMarkerIsSet)
{
    // The first rule's write fails after its question is answered, so the run stops before the
    // second question and the marker keeps its first value.
    load(classKey(Norton2002Marker, "@=\"Norton 2002\"") + classKey(AntiVirusMarker));
    machine.folder(ListPath);
    ui.answers = {Answer::Yes};

    const platform::Status status = run();
    ASSERT_FALSE(status.ok());
    // The error's text names the list file, so the user can tell which file could not be written.
    EXPECT_NE(status.error().describe().find("Badfile.sfc"), std::string::npos) << status.error().describe();
    // Stopped at the first rule: the later question is not asked.
    ASSERT_EQ(ui.shown.size(), 1U);
    EXPECT_EQ(ui.shown[0].text, AskNorton2002);
    EXPECT_EQ(classValue(Norton2002Marker, ""), "Norton 2002");

    // Once the list can be written, the question comes again and the answer is recorded.
    fs::remove(machine.hostPath(ListPath));
    // One Yes for each question; the AntiVirus note is still shown after its Yes, which makes
    // three texts in all.
    ui.answers = {Answer::Yes, Answer::Yes};
    EXPECT_EQ(runShowing(), (std::vector<std::string>{AskNorton2002, AskAntiVirus, KeysKept}));
    EXPECT_EQ(classValue(Norton2002Marker, ""), "Norton System Works");
    EXPECT_TRUE(isProtected(Norton2002Third));
}

// Nothing is asked, yet the run still fails, since each run writes the list, as the first test
// shows by finding the shared classes there again after the file is deleted.
TEST_F(VendorKeyRulesTest, AnUnwritableListIsReportedEvenWithoutTheVendorsKeys)
{
    load("");
    machine.folder(ListPath);
    EXPECT_FALSE(run().ok());
    EXPECT_TRUE(ui.shown.empty());
}

} // namespace
