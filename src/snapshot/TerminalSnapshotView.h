// The snapshot window of the command line: while a run walks, one progress line on the terminal
// (files seen, files per second) that is rewritten in place a few times a second and ended with
// a line break when the run is over.
#pragma once

#include "snapshot/SnapshotWindowView.h"

#include <chrono>
#include <cstddef>
#include <iosfwd>

namespace kestrova::snapshot {

class TerminalSnapshotView final : public SnapshotWindowView {
  public:
    // showProgress: the stream is a terminal, where a rewritten line makes sense.
    TerminalSnapshotView(std::ostream& terminal, bool showProgress);

    void show(const SnapshotWindowState& state) override;
    void openReport() override { m_reportOpened = true; }

    // The comparison found changes: the report is there to print.
    bool reportOpened() const { return m_reportOpened; }

  private:
    using Clock = std::chrono::steady_clock;
    void printLine(std::uint64_t FileCount, Clock::time_point now);

    std::ostream& m_terminal;
    bool m_showProgress;
    bool m_reportOpened = false;
    bool m_lineOpen = false;
    Clock::time_point m_started;
    Clock::time_point m_printed;
    std::size_t m_lineLength = 0;
};

} // namespace kestrova::snapshot
