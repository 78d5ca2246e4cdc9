// Folders, version, drive kinds and the settings store: what the service layer reads about the
// machine it works on.
#include "system/DriveInfo.h"
#include "system/Folders.h"
#include "system/SettingsStore.h"
#include "system/VersionInfo.h"

#include "support/TestMachine.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::system;
using kestrova::testing::TestMachine;

TEST(Folders, ComeFromTheRecordedSystemRoot)
{
    TestMachine machine(TestMachine::Contents::Bare);
    // The recorded SystemRoot ends in a backslash, but the folders come out without it, with
    // system32 and system placed below it.
    machine.systemReg(R"([Software\\Microsoft\\Windows NT\\CurrentVersion]
"SystemRoot"="D:\\WINNT\\")");
    auto registry = machine.loadRegistry();
    ASSERT_TRUE(registry);
    Folders folders(*registry);
    folders.LoadSystemDir();
    EXPECT_EQ(folders.windowsDir, "D:\\WINNT");
    EXPECT_EQ(folders.systemDir, "D:\\WINNT\\system32");
    EXPECT_EQ(folders.altSystemDir, "D:\\WINNT\\system");
}

TEST(Folders, DefaultToTheUsualWindowsFolder)
{
    TestMachine machine(TestMachine::Contents::Bare);
    auto registry = machine.loadRegistry();
    ASSERT_TRUE(registry);
    Folders folders(*registry);
    // With no SystemRoot recorded, LoadWindowsDir falls back to C:\windows.
    folders.LoadWindowsDir();
    EXPECT_EQ(folders.windowsDir, "C:\\windows");
    // alternateSystemFolder maps the system folder to system32 and keeps the case of the rest, so
    // SYSTEM becomes SYSTEM32.
    EXPECT_EQ(alternateSystemFolder("C:\\WINDOWS\\SYSTEM"), "C:\\WINDOWS\\SYSTEM32");
}

TEST(VersionInfo, ReadsTheRecordedVersion)
{
    // The version is the recorded major and minor with the minor written as two digits, so 5.1
    // gives 5.10. Major and minor numbers recorded as dwords take precedence, so 6.3 with 10 and 0
    // gives 10.0. Unreadable or missing text gives 6.10.
    const struct {
        std::string values;
        std::string version;
    } cases[] = {
        {R"("CurrentVersion"="5.1")", "5.10"},
        {R"("CurrentVersion"="5.0")", "5.00"},
        {R"("CurrentVersion"="4.0")", "4.00"},
        {R"("CurrentVersion"="6.1")", "6.10"},
        {"\"CurrentVersion\"=\"6.3\"\n\"CurrentMajorVersionNumber\"=dword:0000000a\n"
         "\"CurrentMinorVersionNumber\"=dword:00000000",
         "10.0"},
        {R"("CurrentVersion"="garbage")", "6.10"},
        {"", "6.10"},
    };
    for (const auto& c : cases) {
        TestMachine machine(TestMachine::Contents::Bare);
        // Each case gets its own Bare machine, so the key holds only that case's values; the empty
        // case leaves the key with no values at all.
        machine.systemReg("[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion]\n" + c.values);
        auto registry = machine.loadRegistry();
        ASSERT_TRUE(registry);
        VersionInfo version(*registry);
        version.GetOsVersion();
        // The platform id is 2 in every case listed, whatever version is recorded.
        EXPECT_EQ(version.osPlatformId, 2);
        EXPECT_EQ(version.osVersion, c.version) << c.values;
    }
    // formatOsVersion pads the minor only up to two digits, so a minor of 12 stays 12.
    EXPECT_EQ(formatOsVersion(10, 12), "10.12");
}

TEST(DriveInfo, ClassifiesDrivesAndKeepsTheKindForUnknownTypes)
{
    TestMachine machine;
    // Each of these letters gets its own folder and a recorded Wine type, while X's link leads
    // nowhere.
    machine.drive('d', "cdrom").drive('n', "network").drive('f', "floppy").drive('r', "ramdisk").danglingDrive('x');
    auto registry = machine.loadRegistry();
    ASSERT_TRUE(registry);
    platform::PathResolver paths(machine.folder());
    DriveInfo drives(paths, *registry);
    // Before any call to GetDriveKind, the kind is empty.
    EXPECT_EQ(drives.driveKind, "");
    // The path's first character selects the drive, in either case. A letter whose link dangles, a
    // letter with no link and a path with no letter all give Drive Unavailable.
    const struct {
        std::string path, kind;
    } cases[] = {
        {"C:\\windows\\a.dll", "Local Drive"}, {"c", "Local Drive"},          {"D:", "CDRom"},
        {"N", "Network Drive"},                {"f:\\", "Removable Drive"},    {"R:\\x", "RamDisk"},
        {"X", "Drive Unavailable"},            {"Q", "Drive Unavailable"},     {"\\", "Drive Unavailable"},
    };
    for (const auto& c : cases) {
        drives.GetDriveKind(c.path);
        EXPECT_EQ(drives.driveKind, c.kind) << c.path;
    }
    // For a UNC path, driveRootOf keeps the first three characters; for a lone backslash it
    // appends ":\" to the first character.
    EXPECT_EQ(driveRootOf("\\\\server\\share"), "\\\\s");
    EXPECT_EQ(driveRootOf("\\"), "\\:\\");
}

TEST(SettingsStore, KeepsTextPerApplicationSectionAndKey)
{
    TestMachine machine;
    auto registry = machine.loadRegistry();
    ASSERT_TRUE(registry);
    SettingsStore settings(*registry);
    // A setting that was never written reads as an empty text.
    EXPECT_EQ(settings.ReadSetting("Kestrova", "Control", "Show"), "");
    EXPECT_TRUE(settings.WriteSetting("Kestrova", "Control", "Show", "1"));
    EXPECT_TRUE(settings.WriteSetting("Kestrova", "Content", "AppPath", "C:\\Program Files\\NT Kestrova"));
    // Application, section and key are matched without regard to case. A key written in one
    // section is not found in another, and an application with no settings reads empty.
    EXPECT_EQ(settings.ReadSetting("kestrova", "control", "SHOW"), "1");
    EXPECT_EQ(settings.ReadSetting("Kestrova", "Content", "Show"), "");
    EXPECT_EQ(settings.ReadSetting("Tollenar", "Content", "AppPath"), "");
    EXPECT_EQ(settings.ReadSetting("Kestrova", "Content", "AppPath"), "C:\\Program Files\\NT Kestrova");
}
