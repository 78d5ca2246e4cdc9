/*
 * Checks that findStartupKey resolves a command-line name to the very element of startupKeys() it
 * names, and returns null for anything else. The name may be short, such as HKLM\Run, or carry the
 * full hive and key path, and case and a trailing backslash are ignored. A second test checks that
 * savedStringType keeps REG_EXPAND_SZ and turns every other listed value type into REG_SZ.
 */
#include "startup/StartupKeys.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::startup;

TEST(StartupKeys, TheCommandLineNamesEachKeyShortOrInFull)
{
    const struct {
        std::string_view name;
        int index; // into startupKeys(); -1: none
    } cases[] = {
        {"HKLM\\Run", 0},
        {"hklm\\run\\", 0},
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0},
        {"HKLM\\RunServices", 1},
        {"hkey_local_machine\\software\\microsoft\\windows\\currentversion\\runservices\\", 1},
        {"HKCU\\RunServices", 2},
        {"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\Currentversion\\RunServices", 2},
        {"HKCU\\Run", 3},
        {"HKEY_CURRENT_USER\\Run", 3},
        // The 32-bit view's keys by their real paths; the short names stay with the own view.
        {"HKLM\\RunOnce", 4},
        {"HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", 5},
        {"hkey_local_machine\\software\\wow6432node\\microsoft\\windows\\currentversion\\runservices\\", 6},
        {"HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce", 7},
        // The keys that start a program once more.
        {"HKCU\\RunOnce", 8},
        {"HKLM\\RunServicesOnce", 9},
        {"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce", 10},
        {"HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce", 11},
        {"HKCU\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", -1},
        {"", -1},
        {"Run", -1},
        {"HKLM", -1},
        {"HKLM\\", -1},
        {"HKU\\Run", -1},
        {"HKCR\\Run", -1},
        {"HKLM\\Software\\Run", -1},
        {"HKLM\\Run\\Sub", -1},
        {"HKLM\\\\Run", -1},
    };
    // Pointers are compared, so a match must be the table's own element. The rejected names
    // include an empty name, a bare hive, a doubled backslash, a further subkey, other hives and
    // the 32-bit path under HKCU.
    for (const auto& c : cases) {
        const StartupKey* found = findStartupKey(c.name);
        if (c.index < 0)
            EXPECT_EQ(found, nullptr) << c.name;
        else
            EXPECT_EQ(found, &startupKeys()[static_cast<std::size_t>(c.index)]) << c.name;
    }
}

TEST(StartupKeys, OnlyAnExpandableStringKeepsItsType)
{
    // REG_EXPAND_SZ is the one type passed through; the loop checks that string, number, list,
    // binary and untyped values all come back as REG_SZ.
    EXPECT_EQ(savedStringType(platform::REG_EXPAND_SZ), platform::REG_EXPAND_SZ);
    for (const std::uint32_t type :
         {platform::REG_SZ, platform::REG_DWORD, platform::REG_MULTI_SZ, platform::REG_BINARY, platform::REG_NONE})
        EXPECT_EQ(savedStringType(type), platform::REG_SZ) << type;
}
