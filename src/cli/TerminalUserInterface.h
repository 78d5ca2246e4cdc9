// The user interface of the command line: message boxes are printed, one message a line, and
// questions are asked on the terminal when there is one. Without a terminal every question is
// answered so that nothing is removed and nothing is written (No, Cancel), unless the command
// asked for removal answers instead.
#pragma once

#include "system/UserInterface.h"

#include <iosfwd>

namespace kestrova::cli {

class TerminalUserInterface final : public system::UserInterface {
public:
    enum class Answers { Interactive, KeepEverything, RemoveUncertain };

    TerminalUserInterface(std::istream& in, std::ostream& out, Answers answers);

    void Yield() override;
    system::Answer ask(std::string_view text, system::Buttons buttons) override;
    system::Answer decide(std::string_view text, system::Buttons buttons,
                          system::UnattendedAnswers unattended) override;
    bool hasPerson() const override { return m_answers == Answers::Interactive; }
    void requestEnd() override { m_endRequested = true; }

    bool endRequested() const { return m_endRequested; }

private:
    void print(std::string_view text);
    system::Answer askOnTerminal(system::Buttons buttons);

    std::istream& m_in;
    std::ostream& m_out;
    Answers m_answers;
    bool m_endRequested = false;
};

// Interactive when standard input is a terminal, else the given policy.
TerminalUserInterface::Answers answersForThisTerminal(bool removeUncertain);

} // namespace kestrova::cli
