// The key and value that the cleaning scans are looking at. RegKeyExists tests ScanKey followed
// by ScanSubPath, and the value ScanValueName, when it is called with an empty key path.
#pragma once

#include <string>

namespace kestrova::system {

struct ScanState {
    std::string ScanKey;
    std::string ScanSubPath;
    std::string ScanValueName;
    std::string EnumValueName;
    bool SkipKey = false;
    bool InClassScan = false;
    bool InTypeLibScan = false;
};

} // namespace kestrova::system
