#include "system/ProcessServices.h"

#include <cmath>

namespace kestrova::system {

namespace {

// How long a wait sleeps between two rounds of window events: short enough for the windows to
// stay lively, long enough not to keep a processor busy.
constexpr int waitSliceMilliseconds = 10;
// A program still running is asked again at least this often.
constexpr int processPollMilliseconds = 500;

} // namespace

ProcessServices::ProcessServices(platform::ProgramLauncher& launcher, const platform::PathResolver& paths,
                                 const Folders& folders, UserInterface& ui, Clock& clock)
    : m_launcher(launcher), m_paths(paths), m_folders(folders), m_ui(ui), m_clock(clock)
{
}

void ProcessServices::WaitSeconds(int seconds)
{
    // Whole seconds, rounded half to even, on a clock that runs on across midnight.
    const double end = std::nearbyint(m_clock.now()) + seconds;
    while (m_clock.now() < end) {
        m_ui.Yield();
        m_clock.sleepMilliseconds(waitSliceMilliseconds);
    }
}

platform::Result<platform::ProcessId> ProcessServices::StartProgram(std::string_view commandLine, int windowStyle)
{
    const std::vector<std::string> searchFolders = {m_folders.systemDir, m_folders.altSystemDir, m_folders.windowsDir};
    return m_launcher.start(commandLine, windowStyle, m_paths, searchFolders);
}

platform::Result<platform::ProcessId> ProcessServices::RunAndWait(std::string_view commandLine, int windowStyle)
{
    auto started = StartProgram(commandLine, windowStyle);
    if (!started)
        return started;
    // A program that has already ended (every stand-in program runs in process) is not waited
    // for: the wait would only slow down a run that exports thousands of keys.
    while (m_launcher.isRunning(started.value())) {
        for (int slept = 0; slept < processPollMilliseconds && m_launcher.isRunning(started.value());
             slept += waitSliceMilliseconds) {
            m_clock.sleepMilliseconds(waitSliceMilliseconds);
        }
        m_ui.Yield();
    }
    return started;
}

} // namespace kestrova::system
