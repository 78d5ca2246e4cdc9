/*
 * Maps Windows paths to host paths through the resolver, then moves, copies or lists files with
 * the standard filesystem library. A path that no drive maps to fails with an error naming that
 * path. Failures come back as Status values.
 */
#include "shell/MachineFiles.h"

#include "platform/machine/AtomicFile.h"

#include <system_error>

namespace kestrova::shell {

namespace fs = std::filesystem;
using platform::Error;
using platform::Status;

namespace {

platform::Result<fs::path> hostPathOf(const platform::PathResolver& paths, std::string_view windowsPath)
{
    auto host = paths.toHostPath(windowsPath);
    if (!host)
        return Error{"no drive of the machine holds this path", std::string(windowsPath)};
    return *host;
}

} // namespace

Status moveMachineFile(const platform::PathResolver& paths, std::string_view from, std::string_view to)
{
    auto source = hostPathOf(paths, from);
    if (!source)
        return source.error();
    auto target = hostPathOf(paths, to);
    if (!target)
        return target.error();
    std::error_code error;
    // The error_code overload reports failure instead of throwing; the message names the target,
    // and the error carries the source.
    fs::rename(*source, *target, error);
    if (error)
        return Error{"cannot move the file to " + std::string(to) + ": " + error.message(), std::string(from)};
    return {};
}

Status copyMachineFile(const platform::PathResolver& paths, std::string_view from, std::string_view to)
{
    auto source = hostPathOf(paths, from);
    if (!source)
        return source.error();
    auto target = hostPathOf(paths, to);
    if (!target)
        return target.error();
    return platform::copyFileAtomically(*source, *target);
}

bool folderHoldsFiles(const platform::PathResolver& paths, std::string_view folder)
{
    const auto host = paths.toHostPath(folder);
    if (!host)
        return false;
    std::error_code error;
    // Stops at the first regular file, or at the first error from opening the folder, stepping or
    // checking an entry; an error counts as no file.
    for (fs::directory_iterator entry(*host, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->is_regular_file(error))
            return true;
    }
    return false;
}

} // namespace kestrova::shell
