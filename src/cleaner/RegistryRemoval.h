// Removes registry keys and values for the scans, each only after it is recorded in the undo
// file, and tells the view what went. In a preview the entries are removed from the registry in
// memory only (so that later scans see what the run would leave) and nothing is recorded.
#pragma once

#include "cleaner/CleanerView.h"
#include "cleaner/RemovalReason.h"
#include "system/RegistryAccess.h"
#include "system/UndoFile.h"
#include "system/UserInterface.h"

#include <exception>
#include <string>
#include <string_view>

namespace kestrova::cleaner {

// "HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE", ... for a root code; "" for an unknown code.
std::string_view rootName(system::RegRoot root);
// The root's name, a backslash and the key path: the full key path of .reg files.
std::string fullKeyPath(system::RegRoot root, std::string_view keyPath);

// Thrown when the undo file cannot be written: nothing more may be removed, because it could not
// be undone. The run stops its scans and ends with its summary.
class UndoFileFailed : public std::exception {
public:
    const char* what() const noexcept override { return "the undo file cannot be written"; }
};

class RegistryRemoval {
public:
    RegistryRemoval(system::RegistryAccess& registry, system::UndoFile& undo, CleanerView& view,
                    system::UserInterface& ui, bool dryRun)
        : m_registry(registry), m_undo(undo), m_view(view), m_ui(ui), m_dryRun(dryRun)
    {
    }

    // Records the key with its whole subtree, then removes it. True when the key is gone. The
    // reason goes to the view with the removal.
    bool removeKey(system::RegRoot root, std::string_view keyPath, const RemovalReason& reason = {});
    // Records one value of the key, then removes it. True when the value is gone.
    bool removeValue(system::RegRoot root, std::string_view keyPath, std::string_view valueName,
                     const RemovalReason& reason = {});
    // Records a value that is about to be changed, so that undoing puts the old value back.
    void recordBeforeChange(system::RegRoot root, std::string_view keyPath, std::string_view valueName);

    bool dryRun() const { return m_dryRun; }
    // How many keys and values were removed (or, in a preview, would have been).
    int removedCount() const { return m_removedCount; }

private:
    // Tells the user, and stops the run, when the undo file could not take an entry.
    void check(const platform::Status& recorded);

    system::RegistryAccess& m_registry;
    system::UndoFile& m_undo;
    CleanerView& m_view;
    system::UserInterface& m_ui;
    bool m_dryRun;
    int m_removedCount = 0;
};

} // namespace kestrova::cleaner
