// Decides, for a registry value that names a program or library, whether its file still exists,
// and when it does not, whether the scan may remove the entry, must ask, or must keep it.
#pragma once

#include "cleaner/FileReferenceUse.h"
#include "cleaner/FileReferenceVerdict.h"
#include "cleaner/FileView.h"
#include "system/DriveInfo.h"
#include "system/FileServices.h"
#include "system/Folders.h"

#include <string_view>

namespace kestrova::cleaner {

class FileReferenceCheck {
public:
    FileReferenceCheck(const system::FileServices& files, const system::Folders& folders, system::DriveInfo& drives)
        : m_files(files), m_folders(folders), m_drives(drives)
    {
    }

    // `value` as GetRegValue reads it: a path or a command line, quoted or not, with arguments
    // or a resource index. The program is cut out of it and looked for as written and in the
    // use's search folders, each as the view's programs reach it.
    FileReferenceResult check(std::string_view value, FileReferenceUse use, FileView view = FileView::Native) const;

    // An App Paths key without a default value: its "path" value is a list of folders, each
    // ended by ";", and the program is the key's name in one of them.
    FileReferenceResult checkInFolderList(std::string_view folderList, std::string_view fileName,
                                          FileView view = FileView::Native) const;

private:
    // The verdict for a file `path` (cut out of `value`) that was not found.
    FileReferenceVerdict notFoundVerdict(std::string_view value, std::string_view path) const;

    const system::FileServices& m_files;
    const system::Folders& m_folders;
    system::DriveInfo& m_drives;
};

} // namespace kestrova::cleaner
