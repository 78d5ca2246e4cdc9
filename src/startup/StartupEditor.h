// The startup entries editor: walks the values of the Run and RunServices keys one at a time and
// lets the user keep, edit or remove each.
#pragma once

#include "platform/Result.h"
#include "platform/registry/Registry.h"
#include "startup/RecordOldValue.h"
#include "startup/StartupEditorView.h"
#include "startup/StartupKeys.h"
#include "system/RegistryAccess.h"
#include "system/UserInterface.h"

#include <string>
#include <string_view>

namespace kestrova::startup {

class StartupEditor {
  public:
    StartupEditor(system::RegistryAccess& access, platform::Registry& registry, system::UserInterface& ui,
                  StartupEditorView& view, RecordOldValue recordOldValue);

    // Runs the editor to its end: every entry of the startup keys is offered once. The program's
    // end (ProgramEndRequested) unwinds through it, after the dialog is hidden and descriptionInUse is off.
    void run();

  private:
    enum class Outcome { Kept, Removed };

    bool keyExists(const StartupKey& key);
    void visitKey(const StartupKey& key);
    Outcome offerEntry(const StartupKey& key, platform::RegHandle handle, const std::string& name,
                       const platform::RegValueData& value);
    std::string entryText(const StartupKey& key, const std::string& name, const platform::RegValueData& value);
    Outcome removeEntry(const StartupKey& key, platform::RegHandle handle, const std::string& name);
    bool recordedFirst(const StartupKey& key, const std::string& name, std::string_view notDone);
    void saveEntry(const StartupKey& key, const std::string& name, const platform::RegValueData& value,
                   const std::string& shownText);

    system::RegistryAccess& m_access;
    platform::Registry& m_registry;
    system::UserInterface& m_ui;
    StartupEditorView& m_view;
    RecordOldValue m_recordOldValue;
    bool m_entryShown = false;
};

} // namespace kestrova::startup
