// The lines of a .reg file. The coding is chosen by the byte-order mark, not by the header, as
// the platform's editor does: UTF-16LE after FF FE; otherwise 8-bit text in the machine's ANSI
// code page. Two exceptions keep files readable that this program wrote before it wrote UTF-16:
// its own undo files that say REGEDIT4 and are valid UTF-8 are read as UTF-8, as they were
// written, and a UTF-8 byte-order mark is skipped and the rest read as UTF-8 (the platform's
// editor refuses such a file). CRLF, LF and a lone CR all end a line.
#pragma once

#include "platform/Result.h"
#include "platform/regedit/RegTextCoding.h"

#include <string>
#include <string_view>

namespace kestrova::platform {

// What decides how an 8-bit file is read.
struct RegFileReading {
    unsigned codePage = kDefaultAnsiCodePage; // the machine's ANSI code page
    bool ownUndoFile = false;                 // one of this program's undo files
};

class RegTextLines {
  public:
    static Result<RegTextLines> decode(std::string_view bytes, const RegFileReading& reading);

    // The next line without its line end; false at the end of the file.
    bool next(std::u16string_view& line);
    // The 1-based number of the line that next() returned last.
    int lineNumber() const { return m_lineNumber; }
    // How the file's bytes are text; the hex bytes of string data follow it too.
    const RegTextCoding& coding() const { return m_coding; }

  private:
    RegTextLines(std::u16string text, RegTextCoding coding) : m_text(std::move(text)), m_coding(coding) {}

    std::u16string m_text;
    RegTextCoding m_coding;
    std::size_t m_position = 0;
    int m_lineNumber = 0;
};

} // namespace kestrova::platform
