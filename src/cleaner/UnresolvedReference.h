// Values that name their file only through something resolved when they run: a variable that
// the machine does not define (GetRegValue has expanded every one it knows), or a program that is
// the document being opened ("%1" %*). Whether such a file exists cannot be told from here.
#pragma once

#include <string_view>

namespace kestrova::cleaner {

// `value` is the whole registry value; `program` is the file cut out of it. A variable counts
// where it can be part of the file's name: inside the quotes of a quoted program, anywhere in an
// unquoted value (its blanks may belong to the path).
bool holdsUnresolvedReference(std::string_view value, std::string_view program);

} // namespace kestrova::cleaner
