#include "cleaner/FileReferenceUse.h"

namespace kestrova::cleaner {

std::vector<std::string> searchFolders(FileReferenceUse use, const system::Folders& folders)
{
    switch (use) {
    case FileReferenceUse::OpenCommand:
    case FileReferenceUse::InprocServer32:
    case FileReferenceUse::LocalServer:
        return {folders.WindowsDir, folders.SystemDir, folders.AltSystemDir};
    case FileReferenceUse::InprocServer:
    case FileReferenceUse::AppPath:
    case FileReferenceUse::TypeLibWin32:
        break;
    }
    return {folders.SystemDir, folders.AltSystemDir};
}

} // namespace kestrova::cleaner
