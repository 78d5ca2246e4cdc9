// The folder globals that locate Windows and its system folders, as the machine records them.
// Texts without a trailing backslash; paths are built by appending a backslash and a name.
#pragma once

#include "platform/registry/Registry.h"

#include <string>

namespace kestrova::system {

class Folders {
public:
    explicit Folders(platform::Registry& registry) : m_registry(registry) {}

    // windowsDir: the SystemRoot the registry records, C:\windows when it records none.
    void LoadWindowsDir();
    // systemDir: windowsDir\system32; altSystemDir: the other system folder (System32 and
    // System swap).
    void LoadSystemDir();

    std::string windowsDir;
    std::string systemDir;
    std::string altSystemDir;

private:
    platform::Registry& m_registry;
};

// The other system folder: without the last two characters when the folder ends in "32",
// otherwise with "32" appended.
std::string alternateSystemFolder(const std::string& systemDir);

} // namespace kestrova::system
