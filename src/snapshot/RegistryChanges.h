// What a comparison found changed in the registry since the baseline, in the order of the
// registry's walk. Plain data, for the report, the undo and redo files and any other printer.
#pragma once

#include "platform/registry/Registry.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrova::snapshot {

struct RegistryKeyChange {
    std::string path; // full, with the root's full name
    bool isLink = false;
    bool operator==(const RegistryKeyChange&) const = default;
};

struct RegistryValueChange {
    std::string keyPath;
    std::string name;                             // empty for the key's default value
    std::optional<platform::RegValueData> before; // none for a value added
    std::optional<platform::RegValueData> after;  // none for a value deleted
    bool operator==(const RegistryValueChange&) const = default;
};

struct RegistryChanges {
    // Every key added or deleted, a parent before its subkeys; the values of such keys are among
    // the values added or deleted.
    std::vector<RegistryKeyChange> keysAdded;
    std::vector<RegistryKeyChange> keysDeleted;
    std::vector<RegistryValueChange> valuesAdded;
    std::vector<RegistryValueChange> valuesDeleted;
    std::vector<RegistryValueChange> valuesChanged;

    std::size_t count() const
    {
        return keysAdded.size() + keysDeleted.size() + valuesAdded.size() + valuesDeleted.size() + valuesChanged.size();
    }
};

} // namespace kestrova::snapshot
