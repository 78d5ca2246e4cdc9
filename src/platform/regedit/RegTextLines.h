// The lines of a .reg file. The encoding is chosen by the byte-order mark, not by the header,
// as the platform's editor does: UTF-16LE after FF FE; otherwise 8-bit text, which is UTF-8 on
// this system (a UTF-8 byte-order mark is skipped: it is harmless, although the platform's
// editor refuses such a file; bytes that are not UTF-8 are read as the Latin-1 characters of
// the same value). CRLF, LF and a lone CR all end a line.
#pragma once

#include "platform/Result.h"

#include <string>
#include <string_view>

namespace kestrova::platform {

class RegTextLines {
  public:
    static Result<RegTextLines> decode(std::string_view bytes);

    // The next line without its line end; false at the end of the file.
    bool next(std::u16string_view& line);
    // The 1-based number of the line that next() returned last.
    int lineNumber() const { return m_lineNumber; }

  private:
    explicit RegTextLines(std::u16string text) : m_text(std::move(text)) {}

    std::u16string m_text;
    std::size_t m_position = 0;
    int m_lineNumber = 0;
};

} // namespace kestrova::platform
