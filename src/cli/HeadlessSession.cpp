#include "cli/HeadlessSession.h"

#include "platform/process/RegistrationTool.h"
#include "platform/regedit/RegeditProgram.h"

#include <ostream>

namespace kestrova::cli {

HeadlessSession::HeadlessSession(OpenedMachine opened, Streams streams, TerminalUserInterface::Answers answers)
    : m_opened(std::move(opened)), m_ui(streams.in, streams.out, answers),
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
        .osVersion = [this] { return m_services.version.OsVersion; },
    });
    platform::registerRegistrationTools(machine(), {.inform = [this](std::string_view message) {
                                            m_ui.ask(message, system::Buttons::Ok);
                                        }});
}

std::unique_ptr<HeadlessSession> HeadlessSession::open(const std::optional<std::string>& machineFolder,
                                                       Streams streams, TerminalUserInterface::Answers answers)
{
    auto opened = openMachine(machineFolder, platform::HostEnvironment::fromProcess(), streams.err);
    if (!opened) {
        streams.err << "kestrova: " << opened.error().describe() << "\n";
        return nullptr;
    }
    return std::unique_ptr<HeadlessSession>(new HeadlessSession(std::move(opened).value(), streams, answers));
}

} // namespace kestrova::cli
