// The registry values whose file the scans look for, each with the folders a name without a
// folder is looked up in.
#pragma once

#include "system/Folders.h"

#include <string>
#include <vector>

namespace kestrova::cleaner {

enum class FileReferenceUse {
    OpenCommand,    // an extension's Shell\open\command
    InprocServer32, // a class's 32-bit in-process server
    LocalServer,    // a class's LocalServer32 or LocalServer command line
    InprocServer,   // a class's 16-bit in-process server
    AppPath,        // the default value of an App Paths key
    TypeLibWin32,   // a type library's file (its win32, win64 or win16 entry)
};

// The folders tried after the value itself: windowsDir, systemDir and altSystemDir for the
// open command and the 32-bit and local servers; only the two system folders for the others.
std::vector<std::string> searchFolders(FileReferenceUse use, const system::Folders& folders);

} // namespace kestrova::cleaner
