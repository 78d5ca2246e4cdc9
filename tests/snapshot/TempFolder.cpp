/*
 * Gives each test a folder under the system temporary directory with a random name, and removes it
 * with all its contents on destruction. It also holds helpers to write a file with a chosen
 * modification time, read a whole file as bytes, and make the time_t of local noon on a date.
 */
#include "TempFolder.h"

#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace kestrova::snapshot::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    std::random_device seed;
    // Two random_device draws joined together make the name unlikely to collide between tests run
    // at the same time.
    m_path = fs::temp_directory_path() / ("kv-snapshot-test-" + std::to_string(seed()) + std::to_string(seed()));
    fs::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    // Errors are collected and ignored so the destructor never throws.
    std::error_code ignored;
    // Folders a test made unreadable must be opened up again before they can be removed.
    for (auto it = fs::recursive_directory_iterator(m_path, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // Symlinked folders are skipped, so permissions outside the folder are never changed.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

fs::path TempFolder::file(std::string_view relative, std::string_view content, std::time_t modified) const
{
    const fs::path path = m_path / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    // A time of zero keeps whatever time the write gave the file.
    if (modified != 0)
        setModified(path, modified);
    return path;
}

fs::path TempFolder::folder(std::string_view relative) const
{
    const fs::path path = m_path / relative;
    fs::create_directories(path);
    return path;
}

void setModified(const fs::path& file, std::time_t modified)
{
    const timespec times[2] = {{modified, 0}, {modified, 0}};
    // Sets access and modification time to the same whole second on the link itself, without
    // following it; a failure is ignored.
    utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::time_t localNoon(int year, int month, int day)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = 12;
    // -1 lets mktime work out daylight saving, so the result is 12:00 local time in any season.
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

} // namespace kestrova::snapshot::testing
