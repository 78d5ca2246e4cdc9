// Which files a path names depends on who reads it: a 32-bit program on a 64-bit machine finds
// what it names under system32 in syswow64.
#pragma once

#include "system/FileServices.h"

#include <string>
#include <string_view>

namespace kestrova::cleaner {

enum class FileView {
    Native,     // paths as written: the machine's own programs (all of them on a 32-bit machine)
    Wow32,      // paths as a 32-bit program on a 64-bit machine reaches them
    EitherView, // a key both kinds of program write: a file counts when either of them finds it
};

// File tests through one view.
class ViewedFiles {
  public:
    ViewedFiles(const system::FileServices& files, FileView view, std::string windowsDir)
        : m_files(files), m_view(view), m_windowsDir(std::move(windowsDir))
    {
    }

    // FileServices::FileExists for the path as the view's programs reach it.
    bool FileExists(std::string_view path) const;
    // FileServices::FolderExists likewise.
    bool FolderExists(std::string_view path) const;

  private:
    bool exists(std::string_view path, bool (system::FileServices::*test)(std::string_view) const) const;

    const system::FileServices& m_files;
    FileView m_view;
    std::string m_windowsDir;
};

} // namespace kestrova::cleaner
