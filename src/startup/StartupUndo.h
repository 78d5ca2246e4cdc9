// The undo file as the startup tools use it: a change is added to the current undo file (which
// is started when there is none), so that undoing puts the old data back and the entries of the
// last cleaning run stay in it.
#pragma once

#include "platform/Machine.h"
#include "startup/RecordOldValue.h"
#include "system/SystemServices.h"
#include "system/UndoFile.h"
#include "system/UserInterface.h"

namespace kestrova::startup {

class StartupUndo {
  public:
    StartupUndo(system::SystemServices& services, platform::Machine& machine, system::UserInterface& ui);

    // Records the value as the registry holds it now, or that it does not exist yet, and puts
    // the record on the disk before it returns; valid while this object lives.
    RecordOldValue recorder();

  private:
    bool valueExists(const StartupKey& key, std::string_view valueName) const;

    platform::Machine& m_machine;
    bool m_undoFileStarted; // declared before m_undo, which keeps a reference to it
    system::UndoFile m_undo;
};

} // namespace kestrova::startup
