#include "snapshot/DirectoryWalk.h"

#include "snapshot/PseudoFileSystem.h"

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::snapshot {

namespace {

// Yielding is cheap but not free; every 64th yield point is often enough for a window that
// repaints at most every few milliseconds anyway.
constexpr unsigned kYieldInterval = 64;

} // namespace

DirectoryWalk::DirectoryWalk(FileSink& sink, WalkPacer& pacer, WalkCounters& counters)
    : m_sink(sink), m_pacer(pacer), m_counters(counters)
{
}

bool DirectoryWalk::walk(const StartFolder& start)
{
    m_folderPath = start.windowsPath;
    if (!m_folderPath.empty() && m_folderPath.back() == '\\')
        m_folderPath.pop_back(); // a drive root: its files are "C:\name", not "C:\\name"
    m_untilYield = 0;            // a new start folder (a new drive) shows at once
    const int fd = ::open(start.hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 || enter(0, fd);
}

bool DirectoryWalk::mayEnter(std::size_t depth, int fd, dev_t& device, ino_t& inode) const
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return false;
    device = info.st_dev;
    inode = info.st_ino;
    // Without following links the folders form a tree: only a misbehaving file system (a network
    // or FUSE one that shows a folder inside itself) leads back into a folder that is still open,
    // and entering it again would never end. A bind mount shows a folder at a second place, never
    // inside itself; that folder is walked under each of its names, like a file with two links.
    if (onOpenChain(depth, device, inode))
        return false;
    // A file system can change only where a folder's device differs from its parent's.
    const bool mountPoint = depth == 0 || device != m_levels[depth - 1].device;
    return !(mountPoint && isPseudoFileSystem(fd));
}

bool DirectoryWalk::onOpenChain(std::size_t depth, dev_t device, ino_t inode) const
{
    for (std::size_t i = 0; i < depth; ++i) {
        if (m_levels[i].device == device && m_levels[i].inode == inode)
            return true;
    }
    return false;
}

bool DirectoryWalk::enter(std::size_t depth, int fd)
{
    dev_t device = 0;
    ino_t inode = 0;
    // Closed however the walk below ends, also when a yield unwinds it.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(mayEnter(depth, fd, device, inode) ? fdopendir(fd) : nullptr,
                                                     closedir);
    if (!folder) {
        ::close(fd);
        return true; // passed over: it yields no files and no subfolders
    }
    if (m_levels.size() <= depth)
        m_levels.emplace_back();
    Level& level = m_levels[depth];
    level.folder = folder.get();
    level.device = device;
    level.inode = inode;
    return walkFolder(depth);
}

bool DirectoryWalk::walkFolder(std::size_t depth)
{
    Level& level = m_levels[depth];
    ++m_counters.Depth;
    level.listing.read(level.folder);
    yieldPoint();
    const bool goOn = takeFiles(level) && walkSubfolders(depth);
    --m_counters.Depth;
    return goOn;
}

bool DirectoryWalk::takeFiles(Level& level)
{
    const int fd = dirfd(level.folder);
    const FolderListing& listing = level.listing;
    for (std::size_t i = 0; i < listing.fileCount(); ++i) {
        struct stat info {};
        // A link listed as a file shows its target's date and size.
        const bool readable = fstatat(fd, listing.file(i), &info, 0) == 0;
        if (readable && !S_ISREG(info.st_mode))
            continue; // replaced by something else since the folder was listed
        ++m_counters.AllFiles;
        ++m_counters.TotalFiles;
        ++m_counters.FileCount;
        FoundFile file{m_folderPath, listing.fileName(i)};
        if (readable) {
            file.readable = true;
            file.modified = info.st_mtim.tv_sec;
            file.size = info.st_size;
        }
        if (!m_sink.take(file))
            return false;
        yieldAtFile(file.name);
    }
    return true;
}

bool DirectoryWalk::walkSubfolders(std::size_t depth)
{
    const Level& level = m_levels[depth];
    const int fd = dirfd(level.folder);
    for (std::size_t i = 0; i < level.listing.folderCount(); ++i) {
        yieldPoint();
        const int child = ::openat(fd, level.listing.folder(i), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0) {
            const std::size_t parentLength = m_folderPath.size();
            m_folderPath += '\\';
            m_folderPath += level.listing.folderName(i);
            const bool goOn = enter(depth + 1, child);
            m_folderPath.resize(parentLength);
            if (!goOn)
                return false;
        }
        yieldPoint();
    }
    return true;
}

void DirectoryWalk::yieldPoint()
{
    if (m_untilYield-- > 0)
        return;
    m_untilYield = kYieldInterval;
    m_pacer.Yield(m_currentFile);
}

void DirectoryWalk::yieldAtFile(std::string_view name)
{
    if (m_untilYield > 0) {
        --m_untilYield;
        return;
    }
    m_currentFile.assign(m_folderPath).append(1, '\\').append(name);
    yieldPoint();
}

} // namespace kestrova::snapshot
