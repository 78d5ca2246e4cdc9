#include "cleaner/FolderTest.h"

#include "cleaner/AbsolutePath.h"

#include <algorithm>

namespace kestrova::cleaner {

bool foundInFolders(std::string_view name, const std::vector<std::string>& folders, const ViewedFiles& files)
{
    if (files.FileExists(name))
        return true;
    // An absolute path put behind a folder names nothing the platform would open; a UNC path
    // there would even read as a subfolder (C:\windows\\server\share\a.exe).
    if (name.empty() || isAbsolutePath(name))
        return false;
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
        return !folder.empty() && files.FileExists(folder + "\\" + std::string(name));
    });
}

} // namespace kestrova::cleaner
