#include "snapshot/FolderListing.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace kestrova::snapshot {

namespace {

unsigned char foldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// The order a folder list shows names in: case-insensitive, with the bytes deciding between
// names that differ only in case (both can exist here), so the order is total.
bool listedBefore(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = foldAscii(static_cast<unsigned char>(a[i]));
        const auto y = foldAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// The kind of an entry that the folder does not type for us, or that is a link. A link to a
// regular file counts as that file, as Windows programs see it; a link to a folder is never
// entered, and anything else is not a file.
unsigned char typeOf(int folderFd, const char* name, unsigned char listed)
{
    struct stat info {};
    if (listed == DT_UNKNOWN) {
        if (fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return DT_UNKNOWN;
        if (S_ISDIR(info.st_mode))
            return DT_DIR;
        if (!S_ISLNK(info.st_mode))
            return S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    return fstatat(folderFd, name, &info, 0) == 0 && S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
}

} // namespace

void FolderListing::read(DIR* folder)
{
    m_names.clear();
    m_files.clear();
    m_folders.clear();
    while (const dirent* entry = readdir(folder)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        const bool typed = entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK;
        const unsigned char type = typed ? entry->d_type : typeOf(dirfd(folder), name, entry->d_type);
        if (type != DT_REG && type != DT_DIR)
            continue;
        const std::size_t length = std::strlen(name);
        const Entry listed{static_cast<std::uint32_t>(m_names.size()), static_cast<std::uint32_t>(length)};
        m_names.append(name, length + 1);
        (type == DT_REG ? m_files : m_folders).push_back(listed);
    }
    sort(m_files);
    sort(m_folders);
}

void FolderListing::sort(std::vector<Entry>& entries) const
{
    std::sort(entries.begin(), entries.end(), [this](Entry a, Entry b) { return listedBefore(name(a), name(b)); });
}

} // namespace kestrova::snapshot
