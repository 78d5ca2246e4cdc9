#include "snapshot/TerminalSnapshotView.h"

#include <ostream>
#include <string>

namespace kestrova::snapshot {

namespace {

// A terminal redrawn more often than this only flickers, and the run pays for every write.
constexpr std::chrono::milliseconds RedrawInterval{250};

} // namespace

TerminalSnapshotView::TerminalSnapshotView(std::ostream& terminal, bool showProgress)
    : m_terminal(terminal), m_showProgress(showProgress)
{
}

void TerminalSnapshotView::show(const SnapshotWindowState& state)
{
    if (!m_showProgress)
        return;
    const Clock::time_point now = Clock::now();
    if (state.busy) {
        if (!m_lineOpen) {
            m_lineOpen = true;
            m_started = now;
        } else if (now - m_printed < RedrawInterval) {
            return;
        }
        printLine(state.FileCount, now);
    } else if (m_lineOpen) {
        printLine(state.FileCount, now);
        m_terminal << '\n' << std::flush;
        m_lineOpen = false;
    }
}

void TerminalSnapshotView::printLine(std::uint64_t FileCount, Clock::time_point now)
{
    m_printed = now;
    const double seconds = std::chrono::duration<double>(now - m_started).count();
    const auto rate = seconds > 0 ? static_cast<std::uint64_t>(static_cast<double>(FileCount) / seconds) : 0;
    std::string line = std::to_string(FileCount) + " files seen, " + std::to_string(rate) + " files/s";
    const std::size_t length = line.size();
    // Blanks over what a longer line before left on the terminal.
    if (length < m_lineLength)
        line.append(m_lineLength - length, ' ');
    m_lineLength = length;
    m_terminal << '\r' << line << std::flush;
}

} // namespace kestrova::snapshot
