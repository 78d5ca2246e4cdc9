// The right-hand side of a value line: "-", a quoted string, dword:, hex: or hex(N):, with
// hex data continued over lines that end in a backslash.
#pragma once

#include "platform/Result.h"
#include "platform/regedit/RegFileContent.h"
#include "platform/regedit/RegTextLines.h"

#include <string_view>

namespace kestrova::platform {

// Blanks are spaces and tabs, skipped where the platform's editor skips them.
bool isBlank(char16_t unit);
std::size_t skipBlanks(std::u16string_view line, std::size_t position);
// Whether only blanks and perhaps a ; comment are left.
bool atEndOfEntry(std::u16string_view line, std::size_t position);

// Reads the data that starts at line[position] into `value` (its name is already set). Hex
// data continued onto further lines reads them from `lines`, whose coding also says how the hex
// bytes of string data are text. The error has no file or line: the caller knows where the
// entry started.
Status readValueData(std::u16string_view line, std::size_t position, RegTextLines& lines, RegFileValue& value);

} // namespace kestrova::platform
