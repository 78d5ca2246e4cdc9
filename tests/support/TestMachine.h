// Builds a small machine folder (a Wine prefix layout) for a test in a few lines, and removes it
// again when the test ends.
//
//   TestMachine machine;
//   machine.systemReg(R"([Software\\Classes\\CLSID\\{1}\\InprocServer32]
//   @="C:\\windows\\system32\\gone.dll")").file(R"(C:\windows\system32\here.dll)");
//
// Hive bodies are written in the registry file's own text format, key lines relative to the
// hive's root; the builder adds the file header.
#pragma once

#include "platform/registry/Registry.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kestrova::testing {

class TestMachine {
public:
    enum class Contents { Standard, Bare };

    // Standard: the keys every prefix has (Windows version, SystemRoot, program folders, shell
    // folders) and drive_c\windows\system32. Bare: empty hives and an empty drive_c.
    explicit TestMachine(Contents contents = Contents::Standard);
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    TestMachine& systemReg(std::string_view body);
    TestMachine& userReg(std::string_view body);
    TestMachine& userDefReg(std::string_view body);

    // A file (with its folders) at a Windows path on any drive the machine has.
    TestMachine& file(std::string_view windowsPath, std::string_view content = "x");
    TestMachine& folder(std::string_view windowsPath);
    // A drive letter backed by a folder of its own; wineType ("hd", "network", "cdrom",
    // "floppy", "ramdisk") is recorded in Software\Wine\Drives when given.
    TestMachine& drive(char letter, std::string_view wineType = "");
    // A drive letter whose link points nowhere.
    TestMachine& danglingDrive(char letter);

    const std::filesystem::path& folder() const { return m_folder; }
    platform::HiveFiles hives() const { return {m_folder}; }
    std::filesystem::path hostPath(std::string_view windowsPath) const;
    // Loads the registry; fails the calling test when the hives do not load.
    std::unique_ptr<platform::Registry> loadRegistry() const;

private:
    void appendToHive(const std::filesystem::path& hive, std::string_view body);

    TempFolder m_temp;
    std::filesystem::path m_folder = m_temp.path();
};

} // namespace kestrova::testing
