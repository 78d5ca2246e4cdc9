// What reaches the disk in which order: while a SyncLog lives, every fsync and every rename the
// process makes is recorded (the file synced by its path), so that a test can check that the
// data of a file is on the disk before the name that leads to it, or before another file is
// saved. The calls themselves go through unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrova::testing {

class SyncLog {
  public:
    SyncLog();
    ~SyncLog();
    SyncLog(const SyncLog&) = delete;
    SyncLog& operator=(const SyncLog&) = delete;

    // "fsync PATH" and "rename FROM -> TO", in the order they were made.
    const std::vector<std::string>& events() const { return m_events; }
    void add(std::string event) { m_events.push_back(std::move(event)); }

    // The index of the first event that starts with `prefix` and ends with `suffix`, or -1.
    int find(std::string_view prefix, std::string_view suffix) const;

  private:
    std::vector<std::string> m_events;
};

} // namespace kestrova::testing
