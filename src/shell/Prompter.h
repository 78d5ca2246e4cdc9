// The one place where the program asks the user something: message boxes and input boxes, all
// titled with the program's name. Tests script it: once scripted, no dialog is shown and the
// answers come from queues the test fills.
#pragma once

#include "system/UserInterface.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::shell {

class Prompter {
  public:
    struct Shown {
        std::string text;                       // as passed, carriage returns included
        std::optional<system::Buttons> buttons; // no value for an input box
        std::string defaultText;                // an input box's default
    };

    // A message box with OK, OK and Cancel, or Yes and No; a carriage return breaks the line.
    system::Answer message(std::string_view text, system::Buttons buttons);
    // An input box: the text typed, or no value when cancelled.
    std::optional<std::string> input(std::string_view prompt, std::string_view defaultText);

    // From now on no dialog is shown. Each message box takes the next of scriptedAnswers, or
    // when there is none the answer that changes nothing (No, Cancel, OK); each input box the
    // next of scriptedInputs, or is cancelled.
    void script() { m_scripted = true; }
    std::deque<system::Answer> scriptedAnswers;
    std::deque<std::optional<std::string>> scriptedInputs;
    // Every box asked for, in order.
    std::vector<Shown> shown;

  private:
    system::Answer scriptedAnswer(system::Buttons buttons);
    bool m_scripted = false;
};

} // namespace kestrova::shell
