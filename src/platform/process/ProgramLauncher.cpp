#include "platform/process/ProgramLauncher.h"

#include "platform/TextEncoding.h"
#include "platform/process/HostProcess.h"
#include "platform/process/WindowsCommandLine.h"

#include <cstdlib>
#include <sys/stat.h>

namespace kestrova::platform {

namespace {

bool isRegularFile(const std::filesystem::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A name with a backslash, slash or colon is treated as a path and never searched for, so
// "C:notepad.exe" is checked only as written.
bool isBareName(std::string_view name) { return name.find_first_of("\\/:") == std::string_view::npos; }

std::string_view fileNameOf(std::string_view windowsPath)
{
    const auto separator = windowsPath.find_last_of("\\/");
    return separator == std::string_view::npos ? windowsPath : windowsPath.substr(separator + 1);
}

// The Windows path of the file a program name stands for: an absolute path as it is, a bare name
// in the first search folder that holds it. No value when there is no such file.
std::optional<std::string> locateFile(std::string_view name, const PathResolver& resolver,
                                      const std::vector<std::string>& searchFolders)
{
    const auto isFile = [&resolver](const std::string& windowsPath) {
        const auto host = resolver.toHostPath(windowsPath);
        return host && isRegularFile(*host);
    };
    if (!isBareName(name)) {
        const std::string path(name);
        return isFile(path) ? std::optional{path} : std::nullopt;
    }
    // An empty bare name would otherwise make each search folder itself the candidate path.
    if (name.empty())
        return std::nullopt;
    for (const auto& folder : searchFolders) {
        std::string path = folder;
        // For example, "C:\windows\system32" and "regedit.exe" give
        // "C:\windows\system32\regedit.exe"; a folder already ending in a backslash gets no second
        // one.
        if (!path.ends_with('\\'))
            path += '\\';
        path += name;
        if (isFile(path))
            return path;
    }
    return std::nullopt;
}

Error notFound(std::string_view program)
{
    return Error{"The program \"" + std::string(program) + "\" was not found.", {}, 0};
}

} // namespace

ProgramLauncher::ProgramLauncher()
{
    // With PATH unset the search path stays empty.
    if (const char* path = std::getenv("PATH"))
        m_hostSearchPath = path;
}

ProgramLauncher::ProgramLauncher(std::string hostSearchPath) : m_hostSearchPath(std::move(hostSearchPath)) {}

void ProgramLauncher::registerProgram(std::string fileName, StandInProgram program)
{
    // Lower-casing the key makes "RegSvr32.EXE" and "regsvr32.exe" share one entry, so the later
    // registration replaces the earlier.
    m_programs[asciiLower(fileName)] = std::move(program);
}

const StandInProgram* ProgramLauncher::standIn(std::string_view fileName) const
{
    const auto registered = m_programs.find(asciiLower(fileName));
    return registered == m_programs.end() ? nullptr : &registered->second;
}

void ProgramLauncher::setBeforeExternalStart(std::function<Status()> hook) { m_beforeExternalStart = std::move(hook); }

Result<ProcessId> ProgramLauncher::start(std::string_view commandLine, int showStyle, const PathResolver& resolver,
                                         const std::vector<std::string>& searchFolders)
{
    // splitProgram tries prefixes of an unquoted line with this test, so the program it picks is
    // one the lookup below can also find.
    const auto exists = [&](std::string_view name) { return locateFile(name, resolver, searchFolders).has_value(); };
    const ProgramAndArguments parts = splitProgram(commandLine, exists);

    std::optional<std::string> windowsProgram;
    // "notepad" is tried as written and then as "notepad.exe"; the first form found wins.
    for (const auto& candidate : programFileCandidates(parts.program)) {
        windowsProgram = locateFile(candidate, resolver, searchFolders);
        if (windowsProgram)
            break;
    }
    if (!windowsProgram)
        return notFound(parts.program);

    const std::vector<std::string> arguments = splitArguments(parts.arguments);
    const auto registered = m_programs.find(asciiLower(fileNameOf(*windowsProgram)));
    if (registered != m_programs.end())
        return remember({0, registered->second(arguments, showStyle)});
    return startThroughWine(*windowsProgram, arguments, resolver);
}

Result<ProcessId> ProgramLauncher::startThroughWine(const std::string& windowsProgram,
                                                    const std::vector<std::string>& arguments,
                                                    const PathResolver& resolver)
{
    const auto wine = findHostProgram("wine", m_hostSearchPath);
    if (!wine)
        return Error{"The program \"" + windowsProgram + "\" cannot run here: Wine is not installed.", {}, 0};
    if (m_beforeExternalStart) {
        // A failing hook is passed on before anything is spawned.
        if (auto ready = m_beforeExternalStart(); !ready)
            return ready.error();
    }
    // Wine receives the Windows path of the program followed by the split arguments.
    std::vector<std::string> wineArguments{windowsProgram};
    wineArguments.insert(wineArguments.end(), arguments.begin(), arguments.end());
    auto child = spawnHostProcess(*wine, wineArguments, {{"WINEPREFIX", resolver.machineFolder().string()}});
    if (!child)
        return child.error();
    return remember({child.value(), std::nullopt});
}

ProcessId ProgramLauncher::remember(Process process)
{
    const ProcessId id = m_nextId++;
    m_processes.emplace(id, process);
    return id;
}

bool ProgramLauncher::isRunning(ProcessId id)
{
    const auto found = m_processes.find(id);
    if (found == m_processes.end())
        return false;
    Process& process = found->second;
    // A host process is polled only until it reports an exit code; that code is then kept and the
    // process is never polled again.
    if (!process.exitCode)
        process.exitCode = pollHostProcess(process.hostId);
    return !process.exitCode.has_value();
}

std::optional<int> ProgramLauncher::exitCode(ProcessId id)
{
    // Calling isRunning first polls the process, so one that ended since the last check gets its
    // code here.
    if (isRunning(id))
        return std::nullopt;
    const auto found = m_processes.find(id);
    return found == m_processes.end() ? std::nullopt : found->second.exitCode;
}

} // namespace kestrova::platform
