// How the startup entries editor talks to whoever shows it: the entry dialog and the
// main window's description line, or a test.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::startup {

// The values of EntryChoice, the decision dialog's answer.
inline constexpr int ChoiceWaiting = 0;
inline constexpr int ChoiceDeleteEntry = 1; // "Delete entry"
inline constexpr int ChoiceSaveEntry = 2;   // "Save entry"

class StartupEditorView {
  public:
    virtual ~StartupEditorView() = default;

    // The decision dialog, shown without being modal: the main window stays usable meanwhile.
    virtual void showDialog() = 0;
    // Also called while the editor unwinds at the program's end, so it must not throw.
    virtual void hideDialog() = 0;
    // The dialog's instructions; a carriage return breaks the line.
    virtual void setInstructions(std::string_view text) = 0;
    // The entry's data, which the user may edit.
    virtual void setEntryText(std::string_view text) = 0;
    // The entry's data as the user left it.
    virtual std::string entryText() const = 0;
    // Sets EntryChoice to ChoiceWaiting, then lets the windows handle events, without spinning,
    // until one of the dialog's buttons sets it; returns it. To end the program meanwhile, throws
    // ProgramEndRequested, as UserInterface::Yield does.
    virtual int waitForChoice() = 0;

    // The main window's description line; a carriage return breaks the line.
    virtual void setDescription(std::string_view text) = 0;
    // The main window's descriptionInUse: while it is on, pointer movement leaves that line to the editor.
    // Also called while the editor unwinds, so it must not throw.
    virtual void setDescriptionInUse(bool on) = 0;
};

} // namespace kestrova::startup
