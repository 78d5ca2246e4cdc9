// What a scan learns about a registry value that names a program or library.
#pragma once

#include <string>

namespace kestrova::cleaner {

enum class FileReferenceVerdict {
    Exists,      // the file was found: the entry stays
    Missing,     // found nowhere, on a local drive or with no drive at all: the entry may be removed
    NotLocal,    // not found on a network, removable, CD, RAM or unavailable drive: ask the user
    CannotJudge, // names something only known when it runs (an unknown %VARIABLE%, %1): keep it
};

struct FileReferenceResult {
    FileReferenceVerdict verdict;
    // The file the value names (the program cut out of a command line, quotes and resource
    // index removed): the text a question to the user shows.
    std::string path;
};

} // namespace kestrova::cleaner
