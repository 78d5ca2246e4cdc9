// Reading a whole .reg file (REGEDIT4 or "Windows Registry Editor Version 5.00") before anything
// of it is applied: one malformed entry refuses the file, with the file name and the line where
// the entry starts. (The platform's editor imports what it can and skips bad lines silently.)
#pragma once

#include "platform/Result.h"
#include "platform/regedit/RegFileContent.h"
#include "platform/regedit/RegTextLines.h"

#include <string>
#include <string_view>

namespace kestrova::platform {

// An 8-bit file is read as the reading says; without one, in code page 1252.
Result<RegFileContent> parseRegFile(std::string_view bytes, std::string fileNameForErrors,
                                    const RegFileReading& reading);
Result<RegFileContent> parseRegFile(std::string_view bytes, std::string fileNameForErrors);

} // namespace kestrova::platform
