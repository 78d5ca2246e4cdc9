// The key and value that the cleaning scans are looking at. RegKeyExists tests scanKey followed
// by scanSubPath, and the value scanValueName, when it is called with an empty key path.
#pragma once

#include <string>

namespace kestrova::system {

struct ScanState {
    std::string scanKey;
    std::string scanSubPath;
    std::string scanValueName;
    std::string enumValueName;
    bool skipKey = false;
    bool inClassScan = false;
    bool inTypeLibScan = false;
};

} // namespace kestrova::system
