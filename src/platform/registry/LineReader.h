// The lines of a text, from memory or read from a file in blocks, handed out without copying:
// a line stays valid until the next call. Reading a file in blocks keeps the memory of loading
// a large hive to the tree itself.
#pragma once

#include <cstddef>
#include <cstdint>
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
    // Where the line last returned begins in the text.
    std::uint64_t lineStart() const { return m_lineStart; }
    // Where the line last returned ends in the text: just past its '\n', or past its last byte
    // for a last line without one (see endsWithoutNewline).
    std::uint64_t lineEnd() const { return m_consumed; }
    // Whether the last line of the text, once returned, had no '\n'.
    bool endsWithoutNewline() const { return m_endsWithoutNewline; }
    // The errno of a read that failed, 0 when none did.
    int readError() const { return m_readError; }

  private:
    bool readMore();
    // Counts a line of `length` bytes, its '\n' included, as handed out.
    void handOut(std::size_t length);

    int m_fd = -1;
    std::string m_buffer;    // file mode: the block being read
    std::string_view m_rest; // what is not handed out yet
    bool m_atEnd = false;
    int m_lineNumber = 0;
    int m_readError = 0;
    std::uint64_t m_lineStart = 0;
    std::uint64_t m_consumed = 0; // how much of the text the lines handed out so far cover
    bool m_endsWithoutNewline = false;
};

} // namespace kestrova::platform
