// What a .reg file asks for, in file order: key sections that create (or open) a key and set or
// delete its values, and key deletions.
#pragma once

#include "platform/regedit/RegFileFormat.h"
#include "platform/regedit/RegRootKeys.h"
#include "platform/regedit/RegTextCoding.h"
#include "platform/registry/Registry.h"

#include <string>
#include <vector>

namespace kestrova::platform {

struct RegFileValue {
    std::string name;    // UTF-8; empty for the default value (@)
    bool remove = false; // "name"=-
    RegValueData value;  // the type and the bytes to store, unless removed
    int line = 0;        // where the entry starts
};

struct RegFileKey {
    FullKeyPath path;
    bool remove = false; // [-path]: the key with its subtree
    std::vector<RegFileValue> values;
    int line = 0;
};

struct RegFileContent {
    RegFileFormat format = RegFileFormat::Version5;
    RegTextCoding coding = RegTextCoding::utf16(); // how the file's bytes were text
    std::vector<RegFileKey> keys;
};

} // namespace kestrova::platform
