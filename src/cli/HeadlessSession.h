// What a command of the command line works with: the opened machine, the terminal as its user
// interface, and the service layer over both, with the folders and the version read.
#pragma once

#include "cli/Invocation.h"
#include "cli/OpenMachine.h"
#include "cli/TerminalUserInterface.h"
#include "system/SystemServices.h"

#include <iosfwd>
#include <memory>

namespace kestrova::cli {

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

class HeadlessSession {
public:
    // Opens the machine the invocation names (or finds one); fails with one line on err.
    static std::unique_ptr<HeadlessSession> open(const Invocation& invocation, Streams streams,
                                                 TerminalUserInterface::Answers answers);
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;
    ~HeadlessSession();

    platform::Machine& machine() { return *m_opened.machine; }
    platform::Registry& registry() { return m_opened.machine->registry(); }
    system::SystemServices& services() { return m_services; }
    TerminalUserInterface& ui() { return m_ui; }
    system::Clock& clock() { return m_clock; }

private:
    HeadlessSession(OpenedMachine opened, Streams streams, TerminalUserInterface::Answers answers,
                    bool processEndsAfter);

    OpenedMachine m_opened;
    bool m_processEndsAfter;
    TerminalUserInterface m_ui;
    system::SystemClock m_clock;
    system::SystemServices m_services;
};

} // namespace kestrova::cli
