// A user interface for tests: answers questions from a script, records what was shown, and
// counts yields.
#pragma once

#include "system/UserInterface.h"

#include <deque>
#include <string>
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
        if (answers.empty())
            return buttons == system::Buttons::YesNo ? system::Answer::No
                   : buttons == system::Buttons::OkCancel ? system::Answer::Cancel
                                                           : system::Answer::Ok;
        const system::Answer next = answers.front();
        answers.pop_front();
        return next;
    }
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
    std::vector<Shown> shown;
    int yields = 0;
    bool endRequested = false;
};

} // namespace kestrova::testing
