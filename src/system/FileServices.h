// Files, folders and INI files of the machine, named by Windows paths. None of these raises an
// error to its caller: each answers with a flag or a text.
#pragma once

#include "platform/machine/PathResolver.h"
#include "platform/machine/SteadyViewMemo.h"

#include <string>
#include <string_view>

namespace kestrova::system {

class FileServices {
public:
    explicit FileServices(const platform::PathResolver& paths) : m_paths(paths) {}

    // Whether the path names a file that can be opened for reading (one trailing backslash is
    // ignored). Folders, devices, missing and unreadable files give false.
    bool FileExists(std::string_view path) const;
    // Whether the path names an existing folder (up to four trailing blanks ignored). A plain
    // test: nothing is written into the folder.
    bool FolderExists(std::string_view path) const;
    // The value, at most 254 characters, or "" when the file, section or key is missing.
    std::string ReadIniString(std::string_view file, std::string_view section, std::string_view key) const;
    // Stores the value, creating the file, section and key as needed. Returns whether it was
    // written; callers that must go on whatever happens may ignore it.
    bool WriteIniString(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view value) const;
    // No short names are made on this platform: the path itself when it exists, else "".
    std::string GetShortPath(std::string_view path) const;

    // Many tests of names in the same few folders, with nothing written meanwhile, may share
    // one look at each folder (see PathResolver::SteadyView).
    platform::PathResolver::SteadyView steadyView() const { return platform::PathResolver::SteadyView(m_paths); }

private:
    const platform::PathResolver& m_paths;
    // The files found readable in the current steady view, by host path: a scan tests the same
    // few servers (ole32.dll, shell32.dll) for class after class.
    mutable platform::SteadyViewMemo m_readableInView;
};

} // namespace kestrova::system
