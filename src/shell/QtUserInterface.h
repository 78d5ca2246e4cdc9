// The user interface of the core as the windows give it: events are handled while long work
// yields, questions go to the prompter, and an end request unwinds the work.
#pragma once

#include "shell/Prompter.h"
#include "system/UserInterface.h"

#include <chrono>

namespace kestrova::shell {

class QtUserInterface final : public system::UserInterface {
  public:
    explicit QtUserInterface(Prompter& prompter) : m_prompter(prompter) {}

    // Handles the pending window events, at most once every 15 ms so that a walk of a million
    // files is not slowed down by it. Throws ProgramEndRequested once an end was requested.
    void Yield() override;
    system::Answer ask(std::string_view text, system::Buttons buttons) override
    {
        return m_prompter.message(text, buttons);
    }
    void requestEnd() override { m_endRequested = true; }
    bool endRequested() const { return m_endRequested; }

  private:
    Prompter& m_prompter;
    std::chrono::steady_clock::time_point m_lastEvents{};
    bool m_endRequested = false;
};

} // namespace kestrova::shell
