/*
 * Implements the program's user interface on a pair of text streams. Every message goes through
 * print, which rewords it for the terminal. ask and decide then take the answer from the terminal
 * or, without a person, from the policy fixed at construction. requestEnd only sets a flag, which
 * the next Yield turns into a ProgramEndRequested exception.
 */
#include "cli/TerminalUserInterface.h"

#include "cli/TerminalWording.h"

#include <istream>
#include <ostream>
#include <string>
#include <unistd.h>

namespace kestrova::cli {

using system::Answer;
using system::Buttons;

TerminalUserInterface::TerminalUserInterface(std::istream& in, std::ostream& out, Answers answers)
    : m_in(in), m_out(out), m_answers(answers)
{
}

void TerminalUserInterface::Yield()
{
    if (m_endRequested)
        throw system::ProgramEndRequested();
}

void TerminalUserInterface::print(std::string_view text)
{
    // A carriage return breaks the line in a message box; on a terminal it is a new line.
    for (const char c : terminalWording(text))
        m_out << (c == '\r' ? '\n' : c);
    m_out << '\n';
}

Answer TerminalUserInterface::decide(std::string_view text, Buttons buttons, system::UnattendedAnswers unattended)
{
    print(text);
    switch (m_answers) {
    case Answers::Interactive: return askOnTerminal(buttons);
    case Answers::RemoveUncertain: return unattended.removing;
    case Answers::KeepEverything: break;
    }
    return unattended.keeping;
}

Answer TerminalUserInterface::ask(std::string_view text, Buttons buttons)
{
    print(text);
    // A message with only an Ok button is answered Ok at once, even on a terminal, so no line is
    // read for it.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    switch (m_answers) {
    case Answers::Interactive: return askOnTerminal(buttons);
    case Answers::RemoveUncertain: return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    case Answers::KeepEverything: break;
    }
    return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

Answer TerminalUserInterface::askOnTerminal(Buttons buttons)
{
    const bool yesNo = buttons == Buttons::YesNo;
    for (;;) {
        // Asks again until a line starts with one of the offered letters, in either case: "Yes"
        // gives Yes, while "maybe" or an empty line asks again.
        m_out << (yesNo ? "[y/n] " : "[o(k)/c(ancel)] ") << std::flush;
        std::string line;
        if (!std::getline(m_in, line))
            return yesNo ? Answer::No : Answer::Cancel; // the terminal closed: take the safe answer
        const char first = line.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
        if (yesNo && (first == 'y' || first == 'n'))
            return first == 'y' ? Answer::Yes : Answer::No;
        if (!yesNo && (first == 'o' || first == 'c'))
            return first == 'o' ? Answer::Ok : Answer::Cancel;
    }
}

TerminalUserInterface::Answers answersForThisTerminal(bool removeUncertain)
{
    // Only standard input is looked at, so output sent to a pipe still gets interactive questions.
    if (::isatty(STDIN_FILENO))
        return TerminalUserInterface::Answers::Interactive;
    return removeUncertain ? TerminalUserInterface::Answers::RemoveUncertain
                           : TerminalUserInterface::Answers::KeepEverything;
}

} // namespace kestrova::cli
