/*
 * Runs a FileServices test on a path as the view's programs reach it, redirecting it for the
 * 32-bit view.
 */
#include "cleaner/FileView.h"

#include "platform/machine/SystemFolderRedirection.h"

namespace kestrova::cleaner {

bool ViewedFiles::FileExists(std::string_view path) const
{
    return exists(path, &system::FileServices::FileExists);
}

bool ViewedFiles::FolderExists(std::string_view path) const
{
    return exists(path, &system::FileServices::FolderExists);
}

bool ViewedFiles::exists(std::string_view path, bool (system::FileServices::*test)(std::string_view) const) const
{
    if (m_view != FileView::Wow32 && (m_files.*test)(path))
        return true;
    if (m_view == FileView::Native)
        return false;
    // Wow32 skipped the path as written above, so it tests that path here only when no redirection
    // applies; EitherView has already tried it.
    const auto redirected = platform::redirectedFor32BitProgram(path, m_windowsDir);
    if (!redirected)
        return m_view == FileView::Wow32 && (m_files.*test)(path);
    return (m_files.*test)(*redirected);
}

} // namespace kestrova::cleaner
