// An editor view for tests: answers each entry from a script and keeps what it was shown.
#pragma once

#include "startup/StartupEditorView.h"
#include "system/UserInterface.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::startup::testing {

// What the dialog and the description line held while the editor waited for a choice.
struct Offer {
    std::string description;  // the main window's description line
    std::string instructions; // the dialog's instructions
    std::string text;         // the entry's data
};

// One answer of the user: optionally an edit of the entry's data, then a click.
struct Step {
    int choice = ChoiceSaveEntry;
    std::optional<std::string> editedText;
    std::function<void()> meanwhile; // something that happens while the dialog waits
};

inline Step saveEntry()
{
    return {ChoiceSaveEntry, std::nullopt, {}};
}
inline Step saveEntry(std::string edited)
{
    return {ChoiceSaveEntry, std::move(edited), {}};
}
inline Step deleteEntry()
{
    return {ChoiceDeleteEntry, std::nullopt, {}};
}

class ScriptedEditorView final : public StartupEditorView {
  public:
    void showDialog() override
    {
        dialogVisible = true;
        ++dialogShows;
    }
    void hideDialog() override { dialogVisible = false; }
    void setInstructions(std::string_view text) override { m_instructions = text; }
    void setEntryText(std::string_view text) override { m_text = text; }
    std::string entryText() const override { return m_text; }
    // When the script has run out, the user ends the program while the dialog waits.
    int waitForChoice() override
    {
        offers.push_back({m_description, m_instructions, m_text});
        if (steps.empty())
            throw system::ProgramEndRequested();
        Step step = std::move(steps.front());
        steps.pop_front();
        if (step.editedText)
            m_text = *step.editedText;
        if (step.meanwhile)
            step.meanwhile();
        return step.choice;
    }
    void setDescription(std::string_view text) override { m_description = text; }
    void setDescriptionInUse(bool on) override { showMe.push_back(on); }

    std::deque<Step> steps;
    std::vector<Offer> offers;
    std::vector<bool> showMe; // every change, in order
    bool dialogVisible = false;
    int dialogShows = 0;

  private:
    std::string m_description;
    std::string m_instructions;
    std::string m_text;
};

} // namespace kestrova::startup::testing
