/*
 * Turns a root code and key path into the full key name that the undo file and the view use, and
 * removes keys and values one entry at a time. Outside a preview each entry is first recorded in
 * the undo file, then deleted, and then looked up again to decide whether the removal succeeded.
 * check turns a failed record into a message and an UndoFileFailed exception, so no entry is
 * removed after one that could not be recorded.
 */
#include "cleaner/RegistryRemoval.h"

namespace kestrova::cleaner {

using system::RegRoot;

std::string_view rootName(RegRoot root)
{
    switch (root) {
    case RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case RegRoot::Users: return "HKEY_USERS";
    case RegRoot::CurrentConfig: return "HKEY_CURRENT_CONFIG";
    case RegRoot::DynData: return "HKEY_DYN_DATA";
    }
    // Only a code outside the cases above gets here; fullKeyPath then starts with a bare
    // backslash.
    return {};
}

std::string fullKeyPath(RegRoot root, std::string_view keyPath)
{
    // For example, fullKeyPath(CurrentUser, "Software\\X") gives "HKEY_CURRENT_USER\\Software\\X".
    return std::string(rootName(root)) + "\\" + std::string(keyPath);
}

bool RegistryRemoval::removeKey(RegRoot root, std::string_view keyPath, const RemovalReason& reason)
{
    const std::string full = fullKeyPath(root, keyPath);
    // The export comes before the delete: if check throws, the key is still in place.
    if (!m_dryRun)
        check(m_undo.ExportKey(full));
    m_registry.DeleteRegKey(keyPath, root);
    // Success is judged by looking again, not by the delete call. A key still present is neither
    // counted nor reported.
    if (m_registry.hasKey(root, keyPath))
        return false;
    ++m_removedCount;
    m_view.entryRemoved(full, std::nullopt, reason);
    return true;
}

bool RegistryRemoval::removeValue(RegRoot root, std::string_view keyPath, std::string_view valueName,
                                  const RemovalReason& reason)
{
    const std::string full = fullKeyPath(root, keyPath);
    if (!m_dryRun)
        check(m_undo.recordValue(full, valueName));
    m_registry.DeleteRegValue(keyPath, valueName, root);
    // As with keys, a value that survived the delete counts as not removed.
    if (m_registry.hasValue(root, keyPath, valueName))
        return false;
    ++m_removedCount;
    m_view.entryRemoved(full, valueName, reason);
    return true;
}

void RegistryRemoval::recordBeforeChange(RegRoot root, std::string_view keyPath, std::string_view valueName)
{
    if (!m_dryRun)
        check(m_undo.recordValue(fullKeyPath(root, keyPath), valueName));
}

void RegistryRemoval::check(const platform::Status& recorded)
{
    if (recorded)
        return;
    // Entries are gathered before they are written: a failed write may take with it the entries
    // of removals already made, and then none may be saved.
    const std::string_view soFar = m_undo.lostEntries() ? " Nothing will be saved: the registry stays as it was."
                                                        : " Everything removed so far is recorded in the undo file.";
    // The user is told before the throw, because the exception itself carries only a fixed
    // message.
    m_ui.ask("The undo file " + m_undo.path() + " could not be written: " + recorded.error().describe() +
                 "\rNothing more will be removed from the Registry." + std::string(soFar),
             system::Buttons::Ok);
    // The exception unwinds the scan in progress, and this removal's delete never runs.
    throw UndoFileFailed();
}

} // namespace kestrova::cleaner
