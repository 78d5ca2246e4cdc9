// The walk of one start folder: depth first and pre-order, a folder's files before its
// subfolders, each folder's entries in the fixed order of FolderListing.
//
// The walk reads the host file system but names every file as the program shows it: by its
// Windows path, the start folder's Windows path followed by "\" and the names below it. Links to
// folders are not followed (a prefix's drive_c links into the user's home folder); a link to a
// file is logged as that file, as Windows programs see it. Kernel pseudo file systems are not
// entered, and a folder that cannot be read is passed over silently.
// Nothing stays in memory but the entries of each folder on the open chain.
#pragma once

#include "snapshot/FolderListing.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kestrova::snapshot {

struct StartFolder {
    std::filesystem::path hostPath;
    std::string windowsPath; // "C:\windows", or "C:\" for a drive root
};

// A file met by the walk. Its FileName is folder + "\" + name.
struct FoundFile {
    std::string_view folder; // Windows path, without a closing backslash
    std::string_view name;
    std::int64_t modified = 0; // seconds since 1970; with size, valid only when `readable`
    std::int64_t size = 0;
    bool readable = false; // false when the file's date and size could not be read
};

// Takes each file of the walk.
class FileSink {
  public:
    // false stops the walk.
    virtual bool take(const FoundFile& file) = 0;

  protected:
    ~FileSink() = default;
};

// Lets the program's window breathe while the walk goes on.
class WalkPacer {
  public:
    // Called every few yield points of the walk; `currentFile` is the Windows path of the file
    // met last.
    virtual void Yield(std::string_view currentFile) = 0;

  protected:
    ~WalkPacer() = default;
};

struct WalkCounters {
    std::uint64_t AllFiles = 0;   // files met in the whole run
    std::uint64_t FileCount = 0;  // the same count, shown while logging
    std::uint64_t TotalFiles = 0; // files met on the current drive; the run resets it per drive
    int Depth = 0;                // nesting level of the walk
};

class DirectoryWalk {
  public:
    DirectoryWalk(FileSink& sink, WalkPacer& pacer, WalkCounters& counters);

    // Walks `start` and everything below it; false when the sink stopped the walk.
    bool walk(const StartFolder& start);

  private:
    struct Level {
        DIR* folder = nullptr;
        dev_t device = 0;
        ino_t inode = 0;
        FolderListing listing;
    };

    bool walkFolder(std::size_t depth);
    bool takeFiles(Level& level);
    bool walkSubfolders(std::size_t depth);
    bool enter(std::size_t depth, int fd);
    bool mayEnter(std::size_t depth, int fd, dev_t& device, ino_t& inode) const;
    bool onOpenChain(std::size_t depth, dev_t device, ino_t inode) const;
    void yieldPoint();
    void yieldAtFile(std::string_view name);

    FileSink& m_sink;
    WalkPacer& m_pacer;
    WalkCounters& m_counters;
    std::deque<Level> m_levels; // one per folder on the open chain, reused between siblings
    std::string m_folderPath;   // Windows path of the folder being walked
    std::string m_currentFile;
    unsigned m_untilYield = 0;
};

} // namespace kestrova::snapshot
