// Appends whole entries to the undo file through one descriptor kept open from the first append
// to the next sync: a cleaning run of thousands of removals costs a write per entry instead of
// an open, a status, a write and a close. The entries go to the disk while the run goes on, so
// that the sync at its end waits only for the last of them.
//
// Only one program works on a machine at a time, so what was appended is the file's end: a
// failed write cuts the file back to its length before it, and no half entry stays.
#pragma once

#include "platform/Result.h"
#include "platform/machine/BackgroundSync.h"

#include <filesystem>
#include <string_view>
#include <sys/types.h>

namespace kestrova::system {

class UndoFileAppender {
  public:
    UndoFileAppender() = default;
    ~UndoFileAppender();
    UndoFileAppender(const UndoFileAppender&) = delete;
    UndoFileAppender& operator=(const UndoFileAppender&) = delete;

    // Appends the bytes to `file`, opening it first unless it is the one open (another one open
    // is synced and closed first). A file that is not regular (a pipe, a device) is refused with
    // nothing written; a failed write leaves the file as it was before it.
    platform::Status append(const std::filesystem::path& file, std::string_view bytes);
    // Puts what was appended on the disk and closes the file: another writer may replace the
    // file afterwards, and the next append opens the one that is there then. Fails, too, when
    // the name no longer leads to the file the entries went into.
    platform::Status syncAndClose();

  private:
    platform::Status open(const std::filesystem::path& file);
    platform::Status write(std::string_view bytes);

    int m_fd = -1;
    std::filesystem::path m_file;
    off_t m_length = 0; // the file's length after the last whole entry
    dev_t m_device = 0; // which file was opened
    ino_t m_inode = 0;
    platform::BackgroundSync m_sync; // a long run's entries go to the disk while it goes on
};

} // namespace kestrova::system
