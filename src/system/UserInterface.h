// What the service layer and the subsystems above it need from whoever shows the program: the
// windows, the command line or a test. One thread: every call comes from the window thread.
#pragma once

#include <exception>
#include <string_view>

namespace kestrova::system {

// The title of every message box that names one.
inline constexpr std::string_view AppTitle = "NT Kestrova";

enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

// The answers a question about registry entries takes when nobody is there to answer it: one
// that keeps every entry and writes nothing it need not, and one that removes what is uncertain.
struct UnattendedAnswers {
    Answer keeping;
    Answer removing;
};

class UserInterface {
public:
    virtual ~UserInterface() = default;
    // Lets the windows handle pending events. Throws ProgramEndRequested once the program has
    // been asked to end, so that long work unwinds to the guard around the event handler.
    virtual void Yield() = 0;
    // A message box titled AppTitle; a carriage return in the text breaks the line.
    virtual Answer ask(std::string_view text, Buttons buttons) = 0;
    // A question whose answer decides whether registry entries are kept or removed. A person is
    // asked as by ask(); a run without one takes one of the unattended answers.
    virtual Answer decide(std::string_view text, Buttons buttons, UnattendedAnswers /*unattended*/)
    {
        return ask(text, buttons);
    }
    // Whether a person answers: false when questions take their unattended answers (the command
    // line without a terminal). What only a person can want (an offer) is then not made at all.
    virtual bool hasPerson() const { return true; }
    // Asks the program to end: nothing more is done once the current handler has unwound, and
    // every change made so far is saved by the guard.
    virtual void requestEnd() = 0;
};

// Unwinds long work to the guard around the event handler after requestEnd().
class ProgramEndRequested : public std::exception {
public:
    const char* what() const noexcept override { return "the program was asked to end"; }
};

} // namespace kestrova::system
