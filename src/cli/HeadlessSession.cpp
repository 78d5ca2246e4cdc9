#include "cli/HeadlessSession.h"

#include <ostream>

namespace kestrova::cli {

HeadlessSession::HeadlessSession(OpenedMachine opened, Streams streams, TerminalUserInterface::Answers answers)
    : m_opened(std::move(opened)), m_ui(streams.in, streams.out, answers),
      m_services(m_opened.machine->registry(), m_opened.machine->paths(), m_opened.machine->launcher(), m_ui,
                 m_clock)
{
    m_services.folders.LoadSystemDir();
    m_services.version.GetOsVersion();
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
