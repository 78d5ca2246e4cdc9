/*
 * Formats times as fixed "YYYY-MM-DD HH:MM:SS" local text. fileDateText maps a Windows path to the
 * host and gives its modification time, or nothing when the mapping or stat fails.
 */
#include "review/DateText.h"

#include <sys/stat.h>

namespace kestrova::review {

std::string dateTimeText(std::time_t moment)
{
    std::tm parts{};
    localtime_r(&moment, &parts);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return {text, length};
}

std::optional<std::string> fileDateText(const platform::PathResolver& paths, std::string_view windowsPath)
{
    const auto host = paths.toHostPath(windowsPath);
    struct stat status {};
    if (!host || ::stat(host->c_str(), &status) != 0)
        return std::nullopt;
    return dateTimeText(status.st_mtime);
}

} // namespace kestrova::review
