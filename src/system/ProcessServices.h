// Waiting without freezing the windows, and starting the machine's programs.
#pragma once

#include "platform/Result.h"
#include "platform/machine/PathResolver.h"
#include "platform/process/ProgramLauncher.h"
#include "system/Clock.h"
#include "system/Folders.h"
#include "system/UserInterface.h"

#include <string_view>

namespace kestrova::system {

// The platform's show codes for a started program's window.
enum ShowStyle : int { Hidden = 0, NormalFocus = 1, MaximizedFocus = 3 };

class ProcessServices {
public:
    ProcessServices(platform::ProgramLauncher& launcher, const platform::PathResolver& paths, const Folders& folders,
                    UserInterface& ui, Clock& clock);

    // Returns after about that many whole seconds (between half a second shorter and half a
    // second longer), the windows answering meanwhile.
    void WaitSeconds(int seconds);
    // Starts the command line and returns its process identifier at once; a command that
    // cannot be started fails as file-not-found.
    platform::Result<platform::ProcessId> StartProgram(std::string_view commandLine, int windowStyle);
    // Starts the command line and returns once the process has ended, handling window events at
    // least twice a second meanwhile.
    platform::Result<platform::ProcessId> RunAndWait(std::string_view commandLine, int windowStyle);

private:
    platform::ProgramLauncher& m_launcher;
    const platform::PathResolver& m_paths;
    const Folders& m_folders;
    UserInterface& m_ui;
    Clock& m_clock;
};

} // namespace kestrova::system
