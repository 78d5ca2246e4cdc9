// Starting programs of the machine: the system's programs that this program stands in for run
// in process; any other program runs through Wine's loader when Wine is installed.
#pragma once

#include "platform/Result.h"
#include "platform/machine/PathResolver.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace kestrova::platform {

using ProcessId = std::uint32_t;

// A stand-in program: gets the arguments after the program name and the show style, returns
// its exit code.
using StandInProgram = std::function<int(const std::vector<std::string>& arguments, int showStyle)>;

class ProgramLauncher {
public:
    // Looks for `wine` in the folders of $PATH.
    ProgramLauncher();
    // Looks for `wine` in the folders of `hostSearchPath` (a $PATH-style list).
    explicit ProgramLauncher(std::string hostSearchPath);

    // Runs `program` in process for a command line whose program file has this name ("regedit.exe";
    // matched without regard to ASCII case). A later registration of the name replaces it.
    void registerProgram(std::string fileName, StandInProgram program);
    // The stand-in registered for a program file of this name, or null: a caller that knows the
    // program (StandInProgram::target) may ask it directly instead of through a command line.
    const StandInProgram* standIn(std::string_view fileName) const;

    // Called before a program starts through Wine, which reads the registry files: the caller
    // saves its changes there. A failure stops the start and is passed on.
    void setBeforeExternalStart(std::function<Status()> hook);

    // Starts a command line (see splitProgram for how the program is found). The program is a
    // Windows path of the machine, or a bare name looked for in `searchFolders` (Windows paths
    // such as C:\windows\system32). A program whose file does not exist is not started, also a
    // registered one, as on the platform. A registered program has ended when this returns.
    // Any failure means the command could not be started: the platform's file-not-found.
    Result<ProcessId> start(std::string_view commandLine, int showStyle, const PathResolver& resolver,
                            const std::vector<std::string>& searchFolders);

    // Whether a started process still runs; an unknown id counts as ended.
    bool isRunning(ProcessId id);
    // The exit code of a process that has ended; no value while it runs or for an unknown id.
    std::optional<int> exitCode(ProcessId id);

private:
    struct Process {
        pid_t hostId = 0; // 0 for a program that ran in process
        std::optional<int> exitCode;
    };

    Result<ProcessId> startThroughWine(const std::string& windowsProgram, const std::vector<std::string>& arguments,
                                       const PathResolver& resolver);
    ProcessId remember(Process process);

    std::string m_hostSearchPath;
    std::map<std::string, StandInProgram> m_programs; // keyed by the lower-cased file name
    std::function<Status()> m_beforeExternalStart;
    std::map<ProcessId, Process> m_processes;
    ProcessId m_nextId = 1;
};

} // namespace kestrova::platform
