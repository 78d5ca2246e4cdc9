/*
 * Gives each TempFolder a new folder under the system's temporary folder, named by process id and
 * a counter shared by all instances. The destructor grants the owner full rights on the folder and
 * on the folders inside it before removing everything. The member helpers resolve a relative path
 * against that folder and pass it to the free functions writeFile, readFile and setModified, which
 * work on any path. localNoon gives test fixtures a time that stays on its calendar day in the
 * local zone.
 */
#include "support/TempFolder.h"

#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    // The counter is static and atomic, so two folders made in one process, even on different
    // threads, get different names; the process id keeps parallel test processes apart.
    static std::atomic<int> counter{0};
    m_path =
        fs::temp_directory_path() / ("kestrova-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A folder left behind by an earlier process that had the same id is removed first, so a test
    // starts with an empty folder.
    fs::remove_all(m_path);
    fs::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    // Every step here reports into this error code instead of throwing, because a destructor must
    // not throw; a part that cannot be opened up or removed is passed over.
    std::error_code ignored;
    // Folders that a test made unreadable or read-only must be opened up before they can be emptied.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    // The walk enters a folder only on the next increment, so opening a folder up here lets the
    // walk reach its contents; skip_permission_denied carries the walk past a folder it still
    // cannot open.
    for (auto it = fs::recursive_directory_iterator(m_path, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // Links are left alone, so permissions change only on folders inside the test's folder and
        // not on whatever a link points to.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(m_path, ignored);
}

fs::path TempFolder::file(const fs::path& relative, std::string_view content, std::time_t modified) const
{
    const fs::path path = m_path / relative;
    fs::create_directories(path.parent_path());
    writeFile(path, content);
    // Zero, the default, keeps the time the write gave the file, so the epoch itself cannot be set
    // through this helper.
    if (modified != 0)
        setModified(path, modified);
    return path;
}

fs::path TempFolder::folder(const fs::path& relative) const
{
    const fs::path path = m_path / relative;
    fs::create_directories(path);
    return path;
}

std::string TempFolder::read(const fs::path& relative) const
{
    return readFile(m_path / relative);
}

void writeFile(const fs::path& file, std::string_view bytes)
{
    // Binary mode writes the bytes as given, with no newline conversion, and trunc replaces any
    // earlier content.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& file)
{
    // A file that cannot be opened reads as an empty string, because inserting a buffer that
    // yields nothing adds no characters.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void setModified(const fs::path& file, std::time_t modified)
{
    // Access and modification times are both set to the same whole second; AT_SYMLINK_NOFOLLOW
    // sets a link's own times, not its target's.
    const timespec times[2] = {{modified, 0}, {modified, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

std::time_t localNoon(int year, int month, int day)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = 12;
    // tm_isdst of -1 lets mktime decide whether daylight saving applies, and noon stays clear of
    // the hours in which clocks change. For example, localNoon(2026, 3, 8) is 12:00 local time on
    // 8 March 2026 whatever the offset that day.
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

} // namespace kestrova::testing
