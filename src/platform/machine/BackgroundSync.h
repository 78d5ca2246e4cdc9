// Puts a file that is being written on the disk while the writer goes on. A closing fsync of a
// file of hundreds of megabytes waits for the disk to take in the whole file; here a helper thread
// syncs each stretch as soon as it is written, so that the disk's work overlaps the writer's and
// the closing fsync waits only for the last stretch.
//
// The helper exists only once a whole stretch has been written: a small file never starts one.
#pragma once

#include <cstdint>
#include <memory>

namespace kestrova::platform {

class BackgroundSync {
  public:
    BackgroundSync();
    ~BackgroundSync();
    BackgroundSync(BackgroundSync&& other) noexcept;
    BackgroundSync& operator=(BackgroundSync&& other) noexcept;
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    // Tells that `bytes` more were written to `fd`, the same file every time until finish():
    // once a stretch has gathered, the helper syncs it. Never waits for the disk.
    void written(int fd, std::uint64_t bytes);

    // Stops the helper once every sync asked for is done. Returns the error number of the first
    // sync that failed, 0 when none did: the kernel reports a failed write-back to one sync only, so
    // the writer's own closing fsync would not see it. Call it before closing the file, then
    // fsync the file for the last stretch. Afterwards the object may serve another file.
    int finish();

  private:
    class Helper;
    std::unique_ptr<Helper> m_helper;
    std::uint64_t m_unsynced = 0; // bytes written since the last sync was asked for
};

} // namespace kestrova::platform
