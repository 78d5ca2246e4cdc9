#include "cli/HeadlessSession.h"

#include "platform/process/RegistrationTool.h"
#include "platform/regedit/RegeditProgram.h"

#include <ostream>

namespace kestrova::cli {

HeadlessSession::HeadlessSession(OpenedMachine opened, Streams streams, TerminalUserInterface::Answers answers,
                                 bool processEndsAfter)
    : m_opened(std::move(opened)), m_processEndsAfter(processEndsAfter), m_ui(streams.in, streams.out, answers),
      m_services(m_opened.machine->registry(), m_opened.machine->paths(), m_opened.machine->launcher(), m_ui,
                 m_clock)
{
    m_services.folders.LoadSystemDir();
    m_services.version.GetOsVersion();
    // The registry editor's questions are implied by the command that runs it; its messages
    // are printed.
    platform::registerRegedit(machine(), {
        .confirm = [](std::string_view) { return true; },
        .inform = [this](std::string_view message) { m_ui.ask(message, system::Buttons::Ok); },
        .osVersion = [this] { return m_services.version.osVersion; },
    });
    platform::registerRegistrationTools(machine(), {.inform = [this](std::string_view message) {
                                            m_ui.ask(message, system::Buttons::Ok);
                                        }});
}

std::unique_ptr<HeadlessSession> HeadlessSession::open(const Invocation& invocation, Streams streams,
                                                       TerminalUserInterface::Answers answers)
{
    auto opened = openMachine(invocation.machineFolder, platform::HostEnvironment::fromProcess(), streams.err);
    if (!opened) {
        streams.err << "kestrova: " << opened.error().describe() << "\n";
        return nullptr;
    }
    return std::unique_ptr<HeadlessSession>(
        new HeadlessSession(std::move(opened).value(), streams, answers, invocation.processEndsAfter));
}

// Freeing a machine's registry key by key takes time in proportion to its size; when the process
// ends right after, the system takes the memory back at once. Only memory is left: a command has
// closed and committed its files before it returns. The sanitizers' build
// frees it all the same, so that its leak check still sees whatever is really lost.
HeadlessSession::~HeadlessSession()
{
#if !defined(__SANITIZE_ADDRESS__)
    if (m_processEndsAfter)
        (void)m_opened.machine.release();
#endif
}

} // namespace kestrova::cli
