// Quoted names and string data in .reg files.
//
// Written: backslash and quote get a backslash, and LF and CR are written \n and \r so that a
// value never spans two lines (the platform's editor escapes LF only and would break a line at
// a CR). Other characters, control characters included, are written as they are.
#pragma once

#include "platform/Result.h"

#include <string>
#include <string_view>

namespace kestrova::platform {

// The text escaped, in UTF-8.
std::string escapeRegText(std::u16string_view text);
// Appends the text escaped, in UTF-8; returns how many UTF-16 units the escaped text takes.
std::size_t appendEscapedRegText(std::string& out, std::u16string_view text);

struct QuotedText {
    std::u16string text; // unescaped
    std::size_t end = 0; // the position after the closing quote
};

// Reads the quoted text that starts with the quote at line[start]. \\, \", \n and \r are
// unescaped; \0 is refused (string data cannot hold a NUL: the platform rejects the line too);
// any other backslash is dropped and the character after it kept, as the platform's editor
// reads it (a hand-written "C:\dir" reads as "C:dir" there too).
Result<QuotedText> readQuotedText(std::u16string_view line, std::size_t start);

} // namespace kestrova::platform
