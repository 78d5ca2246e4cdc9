// The lines of a text, from memory or read from a file in blocks, handed out without copying:
// a line stays valid until the next call. Reading a file in blocks keeps the memory of loading
// a large hive to the tree itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova::platform {

class LineReader {
  public:
    explicit LineReader(std::string_view text);
    // Reads from an open file descriptor (not owned) from its current position.
    explicit LineReader(int fd);

    // The next line without its '\n'; false at the end of the text or when a read fails.
    bool next(std::string_view& line);
    // The 1-based number of the line last returned.
    int lineNumber() const { return m_lineNumber; }
    // The errno of a read that failed, 0 when none did.
    int readError() const { return m_readError; }

  private:
    bool readMore();

    int m_fd = -1;
    std::string m_buffer;    // file mode: the block being read
    std::string_view m_rest; // what is not handed out yet
    bool m_atEnd = false;
    int m_lineNumber = 0;
    int m_readError = 0;
};

} // namespace kestrova::platform
