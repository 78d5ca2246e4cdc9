// Appends whole entries to the undo file through one descriptor kept open from the first append
// to the next sync, gathering them into writes of a few hundred kilobytes: a cleaning run of
// tens of thousands of removals costs a write per gathering instead of an open, a status, a
// write and a close per entry. The entries go to the disk while the run goes on, so that the
// sync at its end waits only for the last of them.
//
// An entry that append() took is in the file only once its gathering is written: at the append
// that fills it, and at the latest at the sync. Only one program works on a machine at a time,
// so what was written is the file's end: a failed write cuts the file back to its length before
// it, and no half entry stays, but the entries gathered with the one that failed are lost too.
#pragma once

#include "platform/Result.h"
#include "platform/machine/BackgroundSync.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kestrova::system {

class UndoFileAppender {
  public:
    UndoFileAppender() = default;
    ~UndoFileAppender();
    UndoFileAppender(const UndoFileAppender&) = delete;
    UndoFileAppender& operator=(const UndoFileAppender&) = delete;

    // Gathers the bytes for `file`, opening it first unless it is the one open (another one open
    // is synced and closed first), and writes the gathering once it is full. A file that is not
    // regular (a pipe, a device) is refused with nothing written; a failed write leaves the file
    // as it was before the gathering.
    platform::Status append(const std::filesystem::path& file, std::string_view bytes);
    // Writes what is gathered, puts everything appended on the disk and closes the file: another
    // writer may replace the file afterwards, and the next append opens the one that is there
    // then. Fails, too, when the name no longer leads to the file the entries went into.
    platform::Status syncAndClose();
    // Whether a failure lost entries that append() had taken: bytes gathered before a write that
    // failed, or written before a sync that failed. Stays set.
    bool lostEntries() const { return m_lostEntries; }

  private:
    platform::Status open(const std::filesystem::path& file);
    // Writes what is gathered; the file is cut back to its length before it when that fails.
    platform::Status writeGathered();

    int m_fd = -1;
    std::filesystem::path m_file;
    std::string m_gathered;           // entries taken and not written yet
    off_t m_length = 0;               // the file's length after the last whole entry written
    off_t m_openedLength = 0;         // and when it was opened
    bool m_lostEntries = false;
    dev_t m_device = 0; // which file was opened
    ino_t m_inode = 0;
    platform::BackgroundSync m_sync; // a long run's entries go to the disk while it goes on
};

} // namespace kestrova::system
