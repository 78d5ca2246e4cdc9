/*
 * Finds, starts and reaps host programs without a shell. findHostProgram walks a colon-separated
 * list and returns the first regular file with execute permission. spawnHostProcess builds argv
 * from the program path and arguments, and an environment copied from this process minus the
 * overridden names, then calls posix_spawn. pollHostProcess checks on the child without waiting;
 * it reaps the child once it has ended, so a later poll no longer finds it.
 */
#include "platform/process/HostProcess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kestrova::platform {

namespace {

bool isExecutableFile(const std::filesystem::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The pointers point into `texts`, which must stay alive and unresized until the spawn; the
// trailing null ends the array as posix_spawn requires.
std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& variables)
{
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text = *entry;
        const bool replaced = std::any_of(variables.begin(), variables.end(), [text](const auto& variable) {
            // Matching on the name plus '=' means a variable PATH replaces "PATH=/bin" but not
            // "PATHX=1".
            return text.starts_with(variable.first + "=");
        });
        if (!replaced)
            entries.emplace_back(text);
    }
    for (const auto& [name, value] : variables)
        entries.push_back(name + "=" + value);
    return entries;
}

} // namespace

std::optional<std::filesystem::path> findHostProgram(std::string_view name, std::string_view searchPath)
{
    while (!searchPath.empty()) {
        const auto colon = searchPath.find(':');
        const std::string_view folder = searchPath.substr(0, colon);
        // npos marks the last entry, after which the list is empty: "/bin::/usr/bin" tries /bin,
        // skips the empty middle entry, then tries /usr/bin.
        searchPath = colon == std::string_view::npos ? std::string_view{} : searchPath.substr(colon + 1);
        if (folder.empty())
            continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

Result<pid_t> spawnHostProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                               const std::vector<std::pair<std::string, std::string>>& variables)
{
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = environmentWith(variables);
    auto argvPointers = pointersTo(argv);
    auto environmentPointers = pointersTo(environment);

    pid_t child = 0;
    // posix_spawn returns its error number rather than setting errno, so that number is what
    // strerror is given.
    const int error =
        ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argvPointers.data(), environmentPointers.data());
    if (error != 0)
        return Error{std::string("cannot start the program: ") + std::strerror(error), program.string(), 0};
    return child;
}

std::optional<int> pollHostProcess(pid_t child)
{
    int status = 0;
    pid_t answer = 0;
    do {
        answer = ::waitpid(child, &status, WNOHANG);
    } while (answer < 0 && errno == EINTR);
    if (answer == 0)
        return std::nullopt;
    if (answer < 0)
        return -1; // not our child any more: it has ended, its status is unknown
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

} // namespace kestrova::platform
