#include "shell/QtUserInterface.h"

#include <QCoreApplication>

namespace kestrova::shell {

namespace {

// Often enough for the windows to feel alive, seldom enough to cost nothing measurable.
constexpr std::chrono::milliseconds EventInterval{15};

} // namespace

void QtUserInterface::Yield()
{
    if (m_endRequested)
        throw system::ProgramEndRequested();
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastEvents < EventInterval)
        return;
    m_lastEvents = now;
    QCoreApplication::processEvents();
    // A handler run meanwhile may have asked for the end.
    if (m_endRequested)
        throw system::ProgramEndRequested();
}

} // namespace kestrova::shell
