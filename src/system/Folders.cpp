/*
 * Fills the folder globals from the registry: the Windows folder first, then the system folders
 * derived from it. LoadSystemDir loads the Windows folder itself while it is still empty.
 */
#include "system/Folders.h"

#include "system/RegistryText.h"
#include "system/WellKnownKeys.h"

namespace kestrova::system {

namespace {

std::string withoutTrailingBackslash(std::string path)
{
    // A drive root keeps its backslash, as the platform reports "C:\".
    if (path.size() > 3 && path.back() == '\\')
        path.pop_back();
    return path;
}

} // namespace

void Folders::LoadWindowsDir()
{
    const auto recorded =
        readStringValue(m_registry, platform::HKEY_LOCAL_MACHINE, keys::WindowsNtCurrentVersion, "SystemRoot");
    // An empty SystemRoot counts as missing; a recorded "C:\Windows\" is stored as "C:\Windows".
    windowsDir = withoutTrailingBackslash(recorded && !recorded->empty() ? *recorded : "C:\\windows");
}

void Folders::LoadSystemDir()
{
    if (windowsDir.empty())
        LoadWindowsDir();
    systemDir = windowsDir + "\\system32";
    altSystemDir = alternateSystemFolder(systemDir);
}

std::string alternateSystemFolder(const std::string& systemDir)
{
    // "C:\windows\system32" gives "C:\windows\system", and "C:\windows\system" gives
    // "C:\windows\system32".
    if (systemDir.size() >= 2 && systemDir.ends_with("32"))
        return systemDir.substr(0, systemDir.size() - 2);
    return systemDir + "32";
}

} // namespace kestrova::system
