#include "cleaner/FileView.h"

#include "platform/machine/SystemFolderRedirection.h"

namespace kestrova::cleaner {

bool ViewedFiles::FileExists(std::string_view path) const
{
    if (m_view != FileView::Wow32 && m_files.FileExists(path))
        return true;
    if (m_view == FileView::Native)
        return false;
    const auto redirected = platform::redirectedFor32BitProgram(path, m_windowsDir);
    if (!redirected)
        return m_view == FileView::Wow32 && m_files.FileExists(path);
    return m_files.FileExists(*redirected);
}

} // namespace kestrova::cleaner
