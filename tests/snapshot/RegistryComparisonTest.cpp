/*
 * Tests the registry baseline and comparison on fixture hives. A baseline is recorded into
 * Registry.dat and the registry is changed; compareRegistry then reads the baseline back through a
 * BaselineReader tied to the machine's identity and lists the keys and values that were added,
 * deleted and changed. The changes are also turned into undo and redo text and imported again, to
 * show that each brings back its state. Other tests show that Wine's rewrites between runs and the
 * program's own settings count as no change, and that a spoiled baseline is refused with its
 * reason. Where Wine is installed, one test checks that Wine's regedit imports the files.
 */
#include "snapshot/RegistryComparison.h"

#include "RegistryFixture.h"
#include "platform/TextEncoding.h"
#include "platform/regedit/RegImport.h"
#include "snapshot/FileLog.h"
#include "snapshot/RegistryBaseline.h"
#include "snapshot/RegistryChangeFiles.h"
#include "snapshot/RegistryTree.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <tuple>

using namespace kestrova;
using namespace kestrova::platform;
using namespace kestrova::snapshot;
using namespace kestrova::snapshot::testing;
using kestrova::testing::TempFolder;

namespace {

// A key name with bytes above ASCII, quotes and brackets, so key paths and change files must carry
// them through escaping.
constexpr std::string_view kApp = "Software\\Vendor \xc3\x84\\App \"1\" [beta]";
const std::string kAppPath = "HKEY_LOCAL_MACHINE\\" + std::string(kApp);
// A tree that holds values in the fixture hives; scriptedInstall removes it whole.
constexpr std::string_view kZones = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Zones";
const std::string kZonesPath = "HKEY_CURRENT_USER\\" + std::string(kZones);

RegValueData valueOf(std::uint32_t type, std::vector<std::uint8_t> data)
{
    return {type, std::move(data)};
}

// Orders by key path, then value name. The comparison's own order of values is not pinned, so
// value lists are sorted before they are compared.
bool byKeyAndName(const RegistryValueChange& a, const RegistryValueChange& b)
{
    return std::tie(a.keyPath, a.name) < std::tie(b.keyPath, b.name);
}

std::vector<RegistryValueChange> sorted(std::vector<RegistryValueChange> changes)
{
    std::sort(changes.begin(), changes.end(), byKeyAndName);
    return changes;
}

class RegistryComparisonTest : public ::testing::Test {
  protected:
    RegistryComparisonTest()
    {
        // Each test starts from a copy of the first fixture run's hives in a fresh temporary
        // prefix.
        copyFixtureHives(kWineRun1, m_prefix.path());
        m_registry = loadRegistry(m_prefix.path());
    }

    Result<RegistryChanges> compareWithBaseline()
    {
        // The reader is opened against the current registry's machine identity, so a baseline
        // recorded on another machine fails here, before any comparing.
        auto reader = BaselineReader::open(baselineFile(), machineIdentity(*m_registry));
        if (!reader)
            return reader.error();
        return compareRegistry(*m_registry, *reader);
    }

    // Imports the text as the change files hold it: UTF-16 after a byte-order mark.
    void importText(const std::string& text)
    {
        const std::filesystem::path file = m_prefix / "import.reg";
        // The text goes through changeFileBytes, so the import reads it in the same encoding as a
        // written change file.
        std::ofstream(file, std::ios::binary) << changeFileBytes(text);
        // A failed import prints the text that was refused.
        const auto imported = importRegFile(*m_registry, file);
        ASSERT_TRUE(imported) << imported.error().describe() << "\n" << text;
    }

    // Every value of the key and its subkeys, as deletions.
    std::vector<RegistryValueChange> valuesBelow(RegHandle root, const std::string& rootName, std::string_view key)
    {
        std::vector<RegistryValueChange> out;
        RegHandle handle = 0;
        EXPECT_EQ(m_registry->openKey(root, key, KEY_READ, handle), ERROR_SUCCESS);
        std::string name;
        RegValueData value;
        for (std::uint32_t i = 0; m_registry->enumValue(handle, i, name, value) == ERROR_SUCCESS; ++i)
            out.push_back({rootName + "\\" + std::string(key), name, value, std::nullopt});
        // Subkey names are collected and the handle closed before recursing, so this call holds no
        // open handle while deeper levels are walked.
        std::vector<std::string> subkeys;
        for (std::uint32_t i = 0; m_registry->enumKey(handle, i, name) == ERROR_SUCCESS; ++i)
            subkeys.push_back(name);
        m_registry->closeKey(handle);
        for (const std::string& subkey : subkeys) {
            // The walk is depth-first: a key's own values come before those of its subkeys.
            auto below = valuesBelow(root, rootName, std::string(key) + "\\" + subkey);
            out.insert(out.end(), below.begin(), below.end());
        }
        return out;
    }

    // What a small installer does: keys and values of every type with awkward names, a link, a
    // whole subtree removed, values of existing keys added, deleted and changed.
    void scriptedInstall()
    {
        Registry& r = *m_registry;
        const std::string app(kApp);
        // Sets the empty value name, which is the key's default value, next to names that need
        // escaping.
        setValue(r, HKEY_LOCAL_MACHINE, app, "", REG_SZ, utf16z(u""));
        setValue(r, HKEY_LOCAL_MACHINE, app, "na\"me\\with=stuff", REG_SZ, utf16z(u"text \"quoted\" and \\ back"));
        setValue(r, HKEY_LOCAL_MACHINE, app, "Expand", REG_EXPAND_SZ, utf16z(u"%SystemRoot%\\x.dll"));
        setValue(r, HKEY_LOCAL_MACHINE, app, "Binary", REG_BINARY, bytes({0, 1, 0xfe, 0xff}));
        setValue(r, HKEY_LOCAL_MACHINE, app, "Dword", REG_DWORD, bytes({0x78, 0x56, 0x34, 0x12}));
        setValue(r, HKEY_LOCAL_MACHINE, app, "Qword", REG_QWORD, bytes({1, 2, 3, 4, 5, 6, 7, 8}));
        setValue(r, HKEY_LOCAL_MACHINE, app, "Multi", REG_MULTI_SZ, utf16z(std::u16string_view(u"one\0two\0", 8)));
        setValue(r, HKEY_LOCAL_MACHINE, app, "None", REG_NONE, {});
        // Three bytes typed as a string: data of odd length, not whole UTF-16 characters.
        setValue(r, HKEY_LOCAL_MACHINE, app, "Odd string", REG_SZ, bytes({'a', 0, 'b'}));
        setValue(r, HKEY_LOCAL_MACHINE, app, "Big endian", REG_DWORD_BIG_ENDIAN, bytes({0, 0, 0, 1}));
        setValue(r, HKEY_LOCAL_MACHINE, app, "Custom type", 0x100000, bytes({9}));
        setValue(r, HKEY_LOCAL_MACHINE, app, "Line\nbreak", REG_SZ, utf16z(u"two\r\nlines"));
        setValue(r, HKEY_LOCAL_MACHINE, app + "\\Sub \xe2\x9c\x93",
                 "\xc3\x9cn\xc3\xaf"
                 "c\xc3\xb8"
                 "d\xc3\xa9",
                 REG_SZ, utf16z(u"\u00fc"));
        // A link key pointing at another key; the comparison lists it as an added key with the
        // link flag set.
        ASSERT_EQ(r.createLink(HKEY_LOCAL_MACHINE, app + "\\Link", "\\Registry\\Machine\\Software\\Wine"),
                  ERROR_SUCCESS);
        setValue(r, HKEY_USERS, ".Default\\Software\\Vendor", "Seen", REG_DWORD, bytes({1, 0, 0, 0}));

        setValue(r, HKEY_CURRENT_USER, "Control Panel\\Desktop", "DragHeight", REG_DWORD, bytes({8, 0, 0, 0}));
        setValue(r, HKEY_CURRENT_USER, "Control Panel\\Desktop", "CaretWidth", REG_DWORD, bytes({2, 0, 0, 0}));
        setValue(r, HKEY_CURRENT_USER, "Environment", "VENDOR_HOME", REG_SZ, utf16z(u"C:\\Vendor"));
        // The import deletes one existing value and the whole Zones tree, so these deletions come
        // through the import path rather than setValue.
        importText("Windows Registry Editor Version 5.00\r\n\r\n"
                   "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n\"DoubleClickWidth\"=-\r\n\r\n"
                   "[-" +
                   kZonesPath + "]\r\n");
    }

    std::filesystem::path baselineFile() const { return m_prefix / "Registry.dat"; }

    TempFolder m_prefix;
    std::unique_ptr<Registry> m_registry;
};

TEST_F(RegistryComparisonTest, AScriptedInstallIsReportedExactlyAndNothingElse)
{
    ASSERT_TRUE(recordRegistryBaseline(*m_registry, baselineFile()));
    // The Zones values are gathered before the install, because afterwards they are gone and must
    // all appear as deleted.
    const std::vector<RegistryValueChange> zoneValues = valuesBelow(HKEY_CURRENT_USER, "HKEY_CURRENT_USER", kZones);
    ASSERT_FALSE(zoneValues.empty());
    // DragHeight's value before the install is read from the fixture, so the expected change does
    // not have to hard-code it.
    RegValueData dragHeight;
    RegHandle desktop = 0;
    ASSERT_EQ(m_registry->openKey(HKEY_CURRENT_USER, "Control Panel\\Desktop", KEY_READ, desktop), ERROR_SUCCESS);
    ASSERT_EQ(m_registry->queryValue(desktop, "DragHeight", dragHeight), ERROR_SUCCESS);
    m_registry->closeKey(desktop);
    scriptedInstall();

    const auto changes = compareWithBaseline();
    ASSERT_TRUE(changes) << changes.error().describe();

    // Added keys are expected in exactly this order, each parent before its subkeys, and only Link
    // carries the link flag.
    const std::vector<RegistryKeyChange> added{
        {"HKEY_LOCAL_MACHINE\\Software\\Vendor \xc3\x84", false},
        {kAppPath, false},
        {kAppPath + "\\Link", true},
        {kAppPath + "\\Sub \xe2\x9c\x93", false},
        {"HKEY_USERS\\.Default\\Software\\Vendor", false},
    };
    EXPECT_EQ(changes->keysAdded, added);
    // Removing Zones reports the key and each of its subkeys as deleted, parent first.
    const std::vector<RegistryKeyChange> deleted{{kZonesPath, false},         {kZonesPath + "\\0", false},
                                                 {kZonesPath + "\\1", false}, {kZonesPath + "\\2", false},
                                                 {kZonesPath + "\\3", false}, {kZonesPath + "\\4", false}};
    EXPECT_EQ(changes->keysDeleted, deleted);

    const auto addedValue = [](const std::string& key, std::string name, RegValueData value) {
        return RegistryValueChange{key, std::move(name), std::nullopt, std::move(value)};
    };
    const std::vector<RegistryValueChange> valuesAdded{
        addedValue(kAppPath, "", valueOf(REG_SZ, utf16z(u""))),
        addedValue(kAppPath, "na\"me\\with=stuff", valueOf(REG_SZ, utf16z(u"text \"quoted\" and \\ back"))),
        addedValue(kAppPath, "Expand", valueOf(REG_EXPAND_SZ, utf16z(u"%SystemRoot%\\x.dll"))),
        addedValue(kAppPath, "Binary", valueOf(REG_BINARY, bytes({0, 1, 0xfe, 0xff}))),
        addedValue(kAppPath, "Dword", valueOf(REG_DWORD, bytes({0x78, 0x56, 0x34, 0x12}))),
        addedValue(kAppPath, "Qword", valueOf(REG_QWORD, bytes({1, 2, 3, 4, 5, 6, 7, 8}))),
        addedValue(kAppPath, "Multi", valueOf(REG_MULTI_SZ, utf16z(std::u16string_view(u"one\0two\0", 8)))),
        addedValue(kAppPath, "None", valueOf(REG_NONE, {})),
        addedValue(kAppPath, "Odd string", valueOf(REG_SZ, bytes({'a', 0, 'b'}))),
        addedValue(kAppPath, "Big endian", valueOf(REG_DWORD_BIG_ENDIAN, bytes({0, 0, 0, 1}))),
        addedValue(kAppPath, "Custom type", valueOf(0x100000, bytes({9}))),
        addedValue(kAppPath, "Line\nbreak", valueOf(REG_SZ, utf16z(u"two\r\nlines"))),
        addedValue(kAppPath + "\\Sub \xe2\x9c\x93",
                   "\xc3\x9cn\xc3\xaf"
                   "c\xc3\xb8"
                   "d\xc3\xa9",
                   valueOf(REG_SZ, utf16z(u"\u00fc"))),
        addedValue("HKEY_USERS\\.Default\\Software\\Vendor", "Seen", valueOf(REG_DWORD, bytes({1, 0, 0, 0}))),
        addedValue("HKEY_CURRENT_USER\\Environment", "VENDOR_HOME", valueOf(REG_SZ, utf16z(u"C:\\Vendor"))),
    };
    // Every value type comes through, including the unnamed value, the custom type and the
    // odd-length string.
    EXPECT_EQ(sorted(changes->valuesAdded), sorted(valuesAdded));

    // The deleted values are the whole Zones tree plus DoubleClickWidth, whose baseline value was
    // the string 4.
    std::vector<RegistryValueChange> valuesDeleted = zoneValues;
    valuesDeleted.push_back(
        {"HKEY_CURRENT_USER\\Control Panel\\Desktop", "DoubleClickWidth", valueOf(REG_SZ, utf16z(u"4")), std::nullopt});
    EXPECT_EQ(sorted(changes->valuesDeleted), sorted(valuesDeleted));

    const std::vector<RegistryValueChange> valuesChanged{
        {"HKEY_CURRENT_USER\\Control Panel\\Desktop", "CaretWidth", valueOf(REG_DWORD, bytes({1, 0, 0, 0})),
         valueOf(REG_DWORD, bytes({2, 0, 0, 0}))},
        {"HKEY_CURRENT_USER\\Control Panel\\Desktop", "DragHeight", dragHeight,
         valueOf(REG_DWORD, bytes({8, 0, 0, 0}))},
    };
    // Each changed value carries its data before and after. Only the actual list is sorted,
    // because the expected one is already in key-and-name order.
    EXPECT_EQ(sorted(changes->valuesChanged), valuesChanged);
}

TEST_F(RegistryComparisonTest, TheUndoFileGivesBackTheBaselineAndTheRedoFileTheInstall)
{
    // registryDump turns the whole registry into lines, so each state is compared as text.
    const std::vector<std::string> before = registryDump(*m_registry);
    ASSERT_TRUE(recordRegistryBaseline(*m_registry, baselineFile()));
    scriptedInstall();
    const std::vector<std::string> after = registryDump(*m_registry);
    const auto changes = compareWithBaseline();
    ASSERT_TRUE(changes) << changes.error().describe();

    // Imported, the undo text should bring the registry back to its baseline dump, and the redo
    // text to its post-install dump.
    const auto undo = changeFileText(*changes, ChangeDirection::Undo);
    ASSERT_TRUE(undo) << undo.error().describe();
    importText(*undo);
    // The link is left alone, and so are the keys that hold it, emptied of their values.
    std::vector<std::string> undone = registryDump(*m_registry);
    // Dump lines name the root by its handle number. These three lines, the link and its two
    // holding keys, must each appear once and are dropped before comparing with the baseline dump.
    const std::vector<std::string> linkAndHolders{std::to_string(HKEY_LOCAL_MACHINE) + "\\\\Software\\Vendor \xc3\x84",
                                                  std::to_string(HKEY_LOCAL_MACHINE) + "\\\\" + std::string(kApp),
                                                  std::to_string(HKEY_LOCAL_MACHINE) + "\\\\" + std::string(kApp) +
                                                      "\\Link (link)"};
    for (const std::string& kept : linkAndHolders) {
        EXPECT_EQ(std::count(undone.begin(), undone.end(), kept), 1) << kept;
        std::erase(undone, kept);
    }
    EXPECT_EQ(undone, before);

    const auto redo = changeFileText(*changes, ChangeDirection::Redo);
    ASSERT_TRUE(redo) << redo.error().describe();
    importText(*redo);
    // Redo reaches the post-install dump exactly, the link included.
    EXPECT_EQ(registryDump(*m_registry), after);
}

TEST_F(RegistryComparisonTest, WhatWineRewritesBetweenTwoRunsIsNoChange)
{
    ASSERT_TRUE(recordRegistryBaseline(*m_registry, baselineFile()));
    // The same prefix after the next run of a program: Wine restamped the display adapter's
    // driver date (and every key's time) and changed nothing else.
    TempFolder nextRun;
    // The second fixture run's hives replace the registry, while the baseline taken from the first
    // run stays.
    copyFixtureHives(kWineRun2, nextRun.path());
    m_registry = loadRegistry(nextRun.path());
    RegHandle adapter = 0;
    ASSERT_EQ(
        m_registry->openKey(HKEY_LOCAL_MACHINE,
                            "System\\CurrentControlSet\\Control\\Class\\{4D36E968-E325-11CE-BFC1-08002BE10318}\\0000",
                            KEY_READ, adapter),
        ERROR_SUCCESS);
    RegValueData stamp;
    ASSERT_EQ(m_registry->queryValue(adapter, "DriverDateData", stamp), ERROR_SUCCESS);
    m_registry->closeKey(adapter);

    const auto changes = compareWithBaseline();
    ASSERT_TRUE(changes) << changes.error().describe();
    // The comparison reports nothing, although DriverDateData differs, as checked below.
    EXPECT_EQ(changes->count(), 0u);

    // The value did change between the runs; another value changed the same way is reported.
    auto firstRun = loadRegistry(m_prefix.path());
    ASSERT_EQ(
        firstRun->openKey(HKEY_LOCAL_MACHINE,
                          "System\\CurrentControlSet\\Control\\Class\\{4D36E968-E325-11CE-BFC1-08002BE10318}\\0000",
                          KEY_READ, adapter),
        ERROR_SUCCESS);
    RegValueData firstStamp;
    ASSERT_EQ(firstRun->queryValue(adapter, "DriverDateData", firstStamp), ERROR_SUCCESS);
    firstRun->closeKey(adapter);
    // The stamp differs between the fixture runs, so its absence from the changes comes from the
    // comparison passing over it, not from equal data.
    EXPECT_NE(firstStamp, stamp);
    // Changing DriverDesc in the same key is still reported, so only the restamped value is passed
    // over, not the whole adapter key.
    setValue(*m_registry, HKEY_LOCAL_MACHINE,
             "System\\CurrentControlSet\\Control\\Class\\{4D36E968-E325-11CE-BFC1-08002BE10318}\\0000", "DriverDesc",
             REG_SZ, utf16z(u"Another adapter"));
    const auto another = compareWithBaseline();
    ASSERT_TRUE(another);
    ASSERT_EQ(another->valuesChanged.size(), 1u);
    EXPECT_EQ(another->valuesChanged[0].name, "DriverDesc");
}

TEST_F(RegistryComparisonTest, TheProgramsOwnSettingsAreNeitherRecordedNorCompared)
{
    // The program's own settings key: values changed and added under it after the baseline make no
    // change, and neither does the new subkey.
    const std::string settings = "Software\\VB and VBA Program Settings\\Kestrova\\Snapshot";
    setValue(*m_registry, HKEY_CURRENT_USER, settings, "Finished", REG_SZ, utf16z(u""));
    ASSERT_TRUE(recordRegistryBaseline(*m_registry, baselineFile()));
    setValue(*m_registry, HKEY_CURRENT_USER, settings, "Finished", REG_SZ, utf16z(u"1"));
    setValue(*m_registry, HKEY_CURRENT_USER, settings + "\\More", "Date", REG_SZ, utf16z(u"today"));
    const auto changes = compareWithBaseline();
    ASSERT_TRUE(changes);
    EXPECT_EQ(changes->count(), 0u);
}

TEST_F(RegistryComparisonTest, ABaselineThatCannotBeUsedIsRefusedWithItsReason)
{
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> spoil;
        const char* reason;
    };
    // Each case records a good baseline, spoils it in one way, and expects compareWithBaseline to
    // fail with a description that contains the reason.
    const std::vector<Case> cases{
        {"not a database", [](const auto& file) { std::ofstream(file, std::ios::binary) << "not a database at all"; },
         "damaged"},
        {"cut short",
         [](const auto& file) { std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2); }, "damaged"},
        {"another database",
         [](const auto& file) {
             // A file log template is a database with another layout, so it is refused as damaged
             // too.
             std::filesystem::remove(file);
             ASSERT_TRUE(FileLog::createTemplate(file));
         },
         "damaged"},
        {"from an earlier version, whose rows are laid out otherwise",
         [](const auto& file) {
             // The database header keeps the user version, big-endian, at byte 60.
             std::fstream database(file, std::ios::binary | std::ios::in | std::ios::out);
             database.seekp(60);
             // A user version of 1 written here is refused as coming from another version of the
             // program.
             database.write("\0\0\0\1", 4);
         },
         "another version of the program"},
        {"from another machine",
         [this](const auto& file) {
             // Changing MachineGuid after the baseline gives the registry a machine identity
             // different from the one recorded.
             setValue(*m_registry, HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Cryptography", "MachineGuid", REG_SZ,
                      utf16z(u"00000000-0000-0000-0000-000000000000"));
             // This case spoils the registry, not the file.
             static_cast<void>(file);
         },
         "another machine"},
    };
    for (const Case& spoiled : cases) {
        SCOPED_TRACE(spoiled.what);
        // The hives are copied afresh for every case, so one case's MachineGuid change does not
        // carry into the next.
        copyFixtureHives(kWineRun1, m_prefix.path());
        m_registry = loadRegistry(m_prefix.path());
        ASSERT_TRUE(recordRegistryBaseline(*m_registry, baselineFile()));
        spoiled.spoil(baselineFile());
        const auto changes = compareWithBaseline();
        ASSERT_FALSE(changes);
        EXPECT_NE(changes.error().describe().find(spoiled.reason), std::string::npos) << changes.error().describe();
    }
}

// Where wine is installed: the undo and redo files are imported by Wine's own regedit on a real
// prefix (a copy of $KESTROVA_WINE_PREFIX, else one that wineboot makes), and the registry it
// leaves is compared with the baseline and with the install.
class WineRegedit {
  public:
    static bool installed()
    {
        // The shell exits with 0 only if both wine and wineserver are found on PATH.
        return std::system("command -v wine >/dev/null 2>&1 && command -v wineserver >/dev/null 2>&1") == 0;
    }

    explicit WineRegedit(const std::filesystem::path& prefix) : m_prefix(prefix) {}

    // Fills the prefix either by copying the given one or by running wineboot, then starts Wine
    // once more so it settles before the baseline is recorded.
    bool make()
    {
        // cp -a with /. copies the folder's contents, hidden files included, into the existing
        // prefix folder.
        if (const char* fresh = std::getenv("KESTROVA_WINE_PREFIX"))
            return run("cp -a '" + std::string(fresh) + "/.' '" + m_prefix.string() + "'") && wine("wine cmd /c exit");
        // A first start after wineboot tidies a few keys of its own: done before the baseline.
        return wine("wineboot -i") && wine("wine cmd /c exit");
    }
    bool import(const std::string& windowsFile) { return wine("wine regedit /S '" + windowsFile + "'"); }
    // Stops the prefix's wineserver when the helper is destroyed, whatever the test's outcome.
    ~WineRegedit() { wine("wineserver -k"); }

  private:
    static bool run(const std::string& command) { return std::system(command.c_str()) == 0; }
    // Runs the command with WINEPREFIX set and debug output off, then waits with wineserver -w
    // until the prefix's server exits. The registry Wine saves on exit is then on disk before the
    // test loads it.
    bool wine(const std::string& command)
    {
        return run("WINEPREFIX='" + m_prefix.string() + "' WINEDEBUG=-all " + command +
                   " >/dev/null 2>&1 && WINEPREFIX='" + m_prefix.string() + "' wineserver -w");
    }

    std::filesystem::path m_prefix;
};

TEST_F(RegistryComparisonTest, WinesRegeditImportsTheUndoAndRedoFiles)
{
    if (!WineRegedit::installed())
        GTEST_SKIP() << "wine is not installed: the import by Wine's regedit is not checked";
    TempFolder wineFolder;
    const std::filesystem::path prefix = wineFolder / "prefix";
    std::filesystem::create_directory(prefix);
    WineRegedit wine(prefix);
    ASSERT_TRUE(wine.make()) << "cannot make a Wine prefix";

    // The baseline is taken from the hives of the new prefix.
    m_registry = loadRegistry(prefix);
    ASSERT_TRUE(recordRegistryBaseline(*m_registry, baselineFile()));
    scriptedInstall();
    // Saves the install to the prefix's hives, so Wine's regedit works on the installed state.
    ASSERT_TRUE(m_registry->save());
    const auto changes = compareWithBaseline();
    ASSERT_TRUE(changes) << changes.error().describe();
    ASSERT_TRUE(writeChangeFile(*changes, ChangeDirection::Undo, prefix / "drive_c" / "undo.reg"));
    ASSERT_TRUE(writeChangeFile(*changes, ChangeDirection::Redo, prefix / "drive_c" / "redo.reg"));
    const std::filesystem::path installed = m_prefix / "Installed.dat";
    // A second baseline, of the installed state, is the reference for checking the redo import.
    ASSERT_TRUE(recordRegistryBaseline(*m_registry, installed));

    ASSERT_TRUE(wine.import("C:\\undo.reg"));
    // Reloads the hives Wine saved after the import.
    m_registry = loadRegistry(prefix);
    const auto undone = compareWithBaseline();
    ASSERT_TRUE(undone) << undone.error().describe();
    // Left alone: the link and the keys that hold it. Everything else is as at the baseline,
    // the link's target too.
    const std::vector<RegistryKeyChange> linkAndHolders{
        {"HKEY_LOCAL_MACHINE\\Software\\Vendor \xc3\x84", false}, {kAppPath, false}, {kAppPath + "\\Link", true}};
    EXPECT_EQ(undone->keysAdded, linkAndHolders);
    EXPECT_EQ(undone->count(), linkAndHolders.size())
        << undone->keysDeleted.size() << " keys deleted, " << undone->valuesAdded.size() << " values added, "
        << undone->valuesDeleted.size() << " deleted, " << undone->valuesChanged.size() << " changed";

    ASSERT_TRUE(wine.import("C:\\redo.reg"));
    m_registry = loadRegistry(prefix);
    // Compared with the installed-state baseline, so any change listed is something redo did not
    // reproduce.
    auto reader = BaselineReader::open(installed, machineIdentity(*m_registry));
    ASSERT_TRUE(reader);
    const auto redone = compareRegistry(*m_registry, *reader);
    ASSERT_TRUE(redone) << redone.error().describe();
    // Everything is back but a string value of odd length: Wine's regedit makes string data of
    // whole characters, with a terminator (our importer restores it byte for byte).
    ASSERT_EQ(redone->count(), 1u) << redone->keysAdded.size() << " keys added, " << redone->keysDeleted.size()
                                   << " deleted, " << redone->valuesAdded.size() << " values added, "
                                   << redone->valuesDeleted.size() << " deleted";
    ASSERT_EQ(redone->valuesChanged.size(), 1u);
    EXPECT_EQ(redone->valuesChanged[0].name, "Odd string");
}

} // namespace
