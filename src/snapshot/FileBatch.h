// A run of files met by the walk, handed from the walk to the thread that works the file log.
#pragma once

#include "snapshot/DirectoryWalk.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::snapshot {

struct BatchedFile {
    std::string_view FileName;
    std::int64_t modified = 0;
    std::int64_t size = 0;
    bool readable = false;
};

class FileBatch {
  public:
    void add(const FoundFile& file);
    std::size_t size() const { return m_files.size(); }
    bool empty() const { return m_files.empty(); }
    BatchedFile operator[](std::size_t index) const;
    // Keeps the memory for the next run of files.
    void clear();

  private:
    struct Entry {
        std::size_t nameOffset;
        std::size_t nameLength;
        std::int64_t modified;
        std::int64_t size;
        bool readable;
    };
    std::string m_names; // the FileNames, back to back
    std::vector<Entry> m_files;
};

} // namespace kestrova::snapshot
