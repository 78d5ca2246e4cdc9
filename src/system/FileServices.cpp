#include "system/FileServices.h"

#include "platform/machine/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::system {

namespace {

// ReadIniString reads into a buffer of 255 characters, so values come back at most 254 long.
constexpr std::size_t iniBufferCharacters = 255;

} // namespace

bool FileServices::FileExists(std::string_view path) const
{
    if (path.ends_with('\\'))
        path.remove_suffix(1);
    const auto found = m_paths.findExistingEntry(path);
    if (!found)
        return false;
    const auto view = m_paths.currentSteadyView();
    if (m_readableInView.contains(view, found->path.native()))
        return true;
    // Only regular files: opening a FIFO or a device to test it could block or disturb it. The
    // look that found the entry often told already; a link is followed here.
    struct stat status {};
    if (!found->isRegularFile && (::stat(found->path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)))
        return false;
    // Readable by this process, as opening it for reading would find (without opening it).
    if (::faccessat(AT_FDCWD, found->path.c_str(), R_OK, AT_EACCESS) != 0)
        return false;
    m_readableInView.remember(view, found->path.native());
    return true;
}

bool FileServices::FolderExists(std::string_view path) const
{
    for (int blanks = 0; blanks < 4 && path.ends_with(' '); ++blanks)
        path.remove_suffix(1);
    const auto host = m_paths.toHostPath(path);
    struct stat status {};
    return host && ::stat(host->c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string FileServices::ReadIniString(std::string_view file, std::string_view section, std::string_view key) const
{
    const auto host = m_paths.toHostPath(file);
    if (!host)
        return {};
    return platform::readProfileString(*host, section, key, iniBufferCharacters);
}

bool FileServices::WriteIniString(std::string_view file, std::string_view section, std::string_view key,
                                  std::string_view value) const
{
    const auto host = m_paths.toHostPath(file);
    return host && platform::writeProfileString(*host, section, key, value).ok();
}

std::string FileServices::GetShortPath(std::string_view path) const
{
    const auto host = m_paths.toHostPath(path);
    struct stat status {};
    if (!host || ::stat(host->c_str(), &status) != 0)
        return {};
    return std::string(path);
}

} // namespace kestrova::system
