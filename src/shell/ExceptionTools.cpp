/*
 * Runs both exception commands through one loop: prompt, check, yes/no confirmation, then a write
 * to the list. EntryQuestions carries the texts and checks for one kind of entry as callables. The
 * key command builds them from the kind chosen in the chooser, which yields until OK; the DLL
 * command builds them from the system folder.
 */
#include "shell/ExceptionTools.h"

#include "cleaner/ExceptionEntry.h"
#include "cleaner/ExceptionList.h"
#include "shell/ApplicationFolder.h"
#include "shell/ExceptionKindDialog.h"
#include "shell/ShellApplication.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::shell {

namespace {

using system::Answer;
using system::Buttons;

// problem returns a message for a rejected answer and nothing for one that passes; section says
// where an accepted answer is written.
struct EntryQuestions {
    std::string prompt;
    std::function<std::optional<std::string>(std::string_view answer)> problem;
    std::function<std::string(std::string_view answer)> confirmation;
    cleaner::ExceptionSection section;
};

// Asks until an answer passes the checks, the user gives up (Cancel or nothing typed) or says no.
void addEntry(ShellApplication& app, const EntryQuestions& questions)
{
    // Holds the last typed answer and passes it back as the input box's default, so a rejected
    // entry can be corrected instead of retyped.
    std::string answer;
    for (;;) {
        const std::optional<std::string> typed = app.prompter().input(questions.prompt, answer);
        if (!typed || typed->empty())
            return;
        answer = *typed;
        if (const auto problem = questions.problem(answer)) {
            app.ui().ask(*problem, Buttons::Ok);
            continue;
        }
        if (app.ui().ask(questions.confirmation(answer), Buttons::YesNo) != Answer::Yes)
            return;
        // The list is opened only after the user confirms; a failed add is reported with the
        // error's description after a carriage return.
        const cleaner::ExceptionList list(app.paths(), ApplicationFolderPath);
        if (platform::Status added = list.add(questions.section, answer); !added)
            app.ui().ask("The entry could not be added to the exception list.\r" + added.error().describe(),
                         Buttons::Ok);
        return;
    }
}

} // namespace

void addKeyNotToRead(ShellApplication& app, ExceptionKindDialog& chooser)
{
    // A second click while the chooser waits brings it forward instead of waiting twice.
    if (chooser.isVisible()) {
        chooser.raise();
        chooser.activateWindow();
        return;
    }
    const cleaner::ExceptionKeyKind kind = chooser.chooseKind();
    system::SystemServices& services = app.services();
    addEntry(app,
             {.prompt = cleaner::keyEntryPrompt(kind),
              .problem =
                  [&services, kind](std::string_view answer) {
                      return cleaner::keyEntryProblem(kind, answer, services.registry, services.scan);
                  },
              .confirmation = [kind](std::string_view answer) { return cleaner::keyEntryConfirmation(kind, answer); },
              .section = cleaner::keyEntrySection(kind)});
}

void addDllNotToRegister(ShellApplication& app)
{
    system::SystemServices& services = app.services();
    const std::string& systemDir = services.folders.systemDir;
    addEntry(app,
             {.prompt = cleaner::dllEntryPrompt(),
              .problem =
                  [&services, &systemDir](std::string_view answer) {
                      return cleaner::dllEntryProblem(answer, systemDir, services.files);
                  },
              .confirmation =
                  [&systemDir](std::string_view answer) { return cleaner::dllEntryConfirmation(answer, systemDir); },
              .section = cleaner::ExceptionSection::BadFiles});
}

} // namespace kestrova::shell
