#include "shell/MachineFiles.h"

#include "snapshot/AtomicFile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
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
    std::ifstream in(*source, std::ios::binary);
    if (!in)
        return Error{std::string("cannot read the file: ") + std::strerror(errno), std::string(from)};
    auto out = snapshot::AtomicFile::create(*target);
    if (!out)
        return out.error();
    // Chunks, so that a large file does not have to fit in memory.
    std::array<char, 1 << 16> buffer{};
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
        if (Status written = out->write({buffer.data(), static_cast<std::size_t>(in.gcount())}); !written)
            return written;
    }
    if (in.bad())
        return Error{"cannot read the file", std::string(from)};
    return out->commit();
}

bool folderHoldsFiles(const platform::PathResolver& paths, std::string_view folder)
{
    const auto host = paths.toHostPath(folder);
    if (!host)
        return false;
    std::error_code error;
    for (fs::directory_iterator entry(*host, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->is_regular_file(error))
            return true;
    }
    return false;
}

} // namespace kestrova::shell
