#include "startup/StartupEditor.h"

#include "system/RegistryText.h"

namespace kestrova::startup {

using namespace platform;

namespace {

constexpr std::string_view Instructions = "To remove this entry click on Delete entry\r"
                                          "To keep this entry click on Save entry\r"
                                          "To edit this entry make the changes then Save entry";
constexpr std::string_view RemoveQuestion = "Are you sure you want to remove this entry?";
constexpr std::string_view FinishedMessage = "Finished checking the startup group.";
constexpr std::string_view NothingFoundMessage = "There are no programs in the start key.";

// descriptionInUse is on while the editor runs; at its end, however it ends, the dialog goes and the
// description line is the pointer's again.
class EditorSession {
  public:
    explicit EditorSession(StartupEditorView& view) : m_view(view) { m_view.setDescriptionInUse(true); }
    ~EditorSession()
    {
        m_view.hideDialog();
        m_view.setDescriptionInUse(false);
    }
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

  private:
    StartupEditorView& m_view;
};

} // namespace

StartupEditor::StartupEditor(system::RegistryAccess& access, Registry& registry, system::UserInterface& ui,
                             StartupEditorView& view, RecordOldValue recordOldValue)
    : m_access(access), m_registry(registry), m_ui(ui), m_view(view), m_recordOldValue(std::move(recordOldValue))
{
}

void StartupEditor::run()
{
    for (const StartupKey& key : startupKeys())
        if (key.createdWhenMissing)
            m_access.CreateRegKey(key.path, key.root); // an existing key stays as it is
    EditorSession session(m_view);
    m_entryShown = false;
    for (const StartupKey& key : startupKeys())
        if (key.createdWhenMissing || keyExists(key))
            visitKey(key);
    m_ui.ask(m_entryShown ? FinishedMessage : NothingFoundMessage, system::Buttons::Ok);
}

bool StartupEditor::keyExists(const StartupKey& key)
{
    std::string noValue;
    return m_access.RegKeyExists(key.root, key.path, noValue);
}

// A key that cannot be opened offers nothing. The enumeration ends at the end of the values, when
// the key goes away meanwhile (say, removed while the dialog waited), or when failing indexes
// have been stepped past every value the key reports, so it always ends.
void StartupEditor::visitKey(const StartupKey& key)
{
    system::OpenKey opened(m_registry, *system::RegistryAccess::rootHandle(key.root), key.path, KEY_SIX_RIGHTS);
    if (!opened.ok())
        return;
    std::uint32_t index = 0;
    while (true) {
        RegKeyInfo info;
        if (m_registry.queryInfoKey(opened.handle(), info) != ERROR_SUCCESS)
            return;
        m_ui.Yield();
        std::string name;
        RegValueData value;
        const WinStatus status = m_registry.enumValue(opened.handle(), index, name, value);
        if (status == ERROR_NO_MORE_ITEMS)
            return;
        if (status != ERROR_SUCCESS) {
            if (++index >= info.valueCount)
                return;
            continue;
        }
        // The value that moves into a removed one's place is offered next, in this same pass.
        if (offerEntry(key, opened.handle(), name, value) == Outcome::Kept)
            ++index;
    }
}

StartupEditor::Outcome StartupEditor::offerEntry(const StartupKey& key, RegHandle handle, const std::string& name,
                                                 const RegValueData& value)
{
    m_entryShown = true;
    m_view.showDialog();
    m_view.setDescription("Registry Key: \r" + std::string(key.shownPath) + name);
    const std::string shownText = entryText(key, name, value);
    m_view.setInstructions(Instructions);
    m_view.setEntryText(shownText);
    if (m_view.waitForChoice() == ChoiceDeleteEntry)
        return removeEntry(key, handle, name);
    saveEntry(key, name, value, shownText);
    return Outcome::Kept;
}

// An expandable string is shown as stored, with its variables, so that an edit keeps them.
std::string StartupEditor::entryText(const StartupKey& key, const std::string& name, const RegValueData& value)
{
    if (value.type == REG_EXPAND_SZ)
        return system::textFromRegistryString(value.data);
    return m_access.GetRegValue(key.path, name, key.root);
}

StartupEditor::Outcome StartupEditor::removeEntry(const StartupKey& key, RegHandle handle, const std::string& name)
{
    if (m_ui.ask(RemoveQuestion, system::Buttons::YesNo) != system::Answer::Yes)
        return Outcome::Kept;
    // Recorded first, as an edit is: undoing puts the entry back.
    if (!recordedFirst(key, name,
                       "The entry was not removed, because its value could not be recorded in the undo file: "))
        return Outcome::Kept;
    m_access.DeleteRegValue(key.path, name, key.root); // a failure is not reported
    // A value that could not be removed still holds its place and must be stepped past.
    RegValueData remaining;
    return m_registry.queryValue(handle, name, remaining) == ERROR_SUCCESS ? Outcome::Kept : Outcome::Removed;
}

// Save writes only what the user changed: an untouched entry keeps its data and its type, and a
// changed one is recorded first, so that undoing puts its old data back.
void StartupEditor::saveEntry(const StartupKey& key, const std::string& name, const RegValueData& value,
                              const std::string& shownText)
{
    const std::string text = m_view.entryText();
    if (text == shownText)
        return;
    if (!recordedFirst(key, name,
                       "The entry was not changed, because its old value could not be recorded in the undo file: "))
        return;
    m_access.SetRegValue(key.path, name, text, key.root, savedStringType(value.type)); // a failure is not reported
}

// Whether the value as it is now went into the undo file; when it did not, the user is told why,
// after `notDone`, and nothing is to change.
bool StartupEditor::recordedFirst(const StartupKey& key, const std::string& name, std::string_view notDone)
{
    const platform::Status recorded = m_recordOldValue(key, name);
    if (!recorded)
        m_ui.ask(std::string(notDone) + recorded.error().describe(), system::Buttons::Ok);
    return recorded.ok();
}

} // namespace kestrova::startup
