// The program that an entry of the Extensions list names. Its data is a program path, a blank, a
// caret and a document extension: "notepad.exe ^.txt", "D:\Tools\edit.exe ^.h".
#pragma once

#include <string>
#include <string_view>

namespace kestrova::cleaner {

// Cuts the program out at fixed distances from the end: the first of the positions Len-6,
// Len-7, Len-5, Len-8, Len-9 and Len-10 (counted from 1) that holds a dot is taken for the dot
// of the program's three-letter extension, and the program ends three characters after it.
// Positions that would lie before the first character are passed over, so short data is cut
// only where it can be. Without such a dot the data is the program as it stands.
std::string extensionProgram(std::string_view data);

} // namespace kestrova::cleaner
