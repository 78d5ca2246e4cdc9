#include "startup/StartupUndo.h"

namespace kestrova::startup {

StartupUndo::StartupUndo(system::SystemServices& services, platform::Machine& machine, system::UserInterface& ui)
    : m_FileIsOpen(services.files.FileExists(system::undoFilePath(services.folders))),
      m_undo(services, machine, ui, m_FileIsOpen)
{
}

RecordOldValue StartupUndo::recorder()
{
    return [this](const StartupKey& key, std::string_view valueName) {
        return m_undo.recordValue(key.fullPath, valueName);
    };
}

} // namespace kestrova::startup
