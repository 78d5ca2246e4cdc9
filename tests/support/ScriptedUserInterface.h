// A user interface for tests: answers questions from a script, records what was shown, and
// counts yields.
#pragma once

#include "system/UserInterface.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrova::testing {

class ScriptedUserInterface : public system::UserInterface {
public:
    struct Shown {
        std::string text;
        system::Buttons buttons;
    };

    void Yield() override
    {
        ++yields;
        if (endRequested)
            throw system::ProgramEndRequested();
    }
    system::Answer ask(std::string_view text, system::Buttons buttons) override
    {
        shown.push_back({std::string(text), buttons});
        if (unattendedRemoving && buttons == system::Buttons::YesNo)
            return *unattendedRemoving ? system::Answer::Yes : system::Answer::No;
        if (unattendedRemoving && buttons == system::Buttons::OkCancel)
            return *unattendedRemoving ? system::Answer::Ok : system::Answer::Cancel;
        for (const auto& [start, answer] : answersByText)
            if (text.starts_with(start))
                return answer;
        if (answers.empty())
            return buttons == system::Buttons::YesNo ? system::Answer::No
                   : buttons == system::Buttons::OkCancel ? system::Answer::Cancel
                                                           : system::Answer::Ok;
        const system::Answer next = answers.front();
        answers.pop_front();
        return next;
    }
    system::Answer decide(std::string_view text, system::Buttons buttons, system::UnattendedAnswers unattended) override
    {
        if (!unattendedRemoving)
            return ask(text, buttons);
        shown.push_back({std::string(text), buttons});
        return *unattendedRemoving ? unattended.removing : unattended.keeping;
    }
    bool hasPerson() const override { return !unattendedRemoving; }
    void requestEnd() override { endRequested = true; }

    // The texts shown, in order.
    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& item : shown)
            texts.push_back(item.text);
        return texts;
    }

    std::deque<system::Answer> answers; // taken in order; when empty: No, Cancel or Ok
    // Set: nobody answers, as on the command line without a terminal. Questions about entries take
    // their unattended answer; other questions are answered as the command line answers them:
    // Yes when uncertain entries are to be removed (true), No when everything is kept (false).
    std::optional<bool> unattendedRemoving;
    // Standing answers to the questions that begin with a text, before any taken in order.
    std::vector<std::pair<std::string, system::Answer>> answersByText;
    std::vector<Shown> shown;
    int yields = 0;
    bool endRequested = false;
};

} // namespace kestrova::testing
