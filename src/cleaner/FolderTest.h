// Whether a name is found as written or in one of a scan's search folders.
#pragma once

#include "cleaner/FileView.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cleaner {

// The candidates are the name itself and, unless it is an absolute path, each folder followed
// by a backslash and the name, each as the view's programs reach it. A folder never counts:
// FileExists only finds readable files.
bool foundInFolders(std::string_view name, const std::vector<std::string>& folders, const ViewedFiles& files);

} // namespace kestrova::cleaner
