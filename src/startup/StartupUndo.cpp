/*
 * Builds the function the startup tools call before a change: it notes the value, as it is or as
 * absent, in the undo file and flushes that record to the disk. Whether an undo file already
 * existed is read once, at construction, before m_undo is built with it.
 */
#include "startup/StartupUndo.h"

#include "system/RegistryText.h"

namespace kestrova::startup {

StartupUndo::StartupUndo(system::SystemServices& services, platform::Machine& machine, system::UserInterface& ui)
    : m_machine(machine), m_undoFileStarted(services.files.FileExists(system::undoFilePath(services.folders))),
      m_undo(services, machine, ui, m_undoFileStarted)
{
}

bool StartupUndo::valueExists(const StartupKey& key, std::string_view valueName) const
{
    platform::Registry& registry = m_machine.registry();
    const system::OpenKey opened(registry, *system::RegistryAccess::rootHandle(key.root), key.path,
                                 platform::KEY_QUERY_VALUE);
    platform::RegValueData ignored;
    return opened.ok() && registry.queryValue(opened.handle(), valueName, ignored) == platform::ERROR_SUCCESS;
}

RecordOldValue StartupUndo::recorder()
{
    return [this](const StartupKey& key, std::string_view valueName) {
        // A missing key or value is recorded as absent, so undoing a set that created a new value
        // removes it.
        platform::Status recorded = valueExists(key, valueName) ? m_undo.recordValue(key.fullPath, valueName)
                                                                : m_undo.recordAbsentValue(key.fullPath, valueName);
        // On the disk before the change can be: the registry may be saved as soon as this returns.
        if (recorded)
            recorded = m_undo.flush();
        return recorded;
    };
}

} // namespace kestrova::startup
