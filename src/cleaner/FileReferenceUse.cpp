/*
 * Maps each kind of file reference to the folders that a name without a folder is looked up in.
 */
#include "cleaner/FileReferenceUse.h"

namespace kestrova::cleaner {

std::vector<std::string> searchFolders(FileReferenceUse use, const system::Folders& folders)
{
    switch (use) {
    case FileReferenceUse::OpenCommand:
    case FileReferenceUse::InprocServer32:
    case FileReferenceUse::LocalServer:
        return {folders.windowsDir, folders.systemDir, folders.altSystemDir};
    case FileReferenceUse::InprocServer:
    case FileReferenceUse::AppPath:
    case FileReferenceUse::TypeLibWin32:
        break;
    }
    // InprocServer, AppPath and TypeLibWin32 break out of the switch to share this list, which
    // leaves out windowsDir.
    return {folders.systemDir, folders.altSystemDir};
}

} // namespace kestrova::cleaner
