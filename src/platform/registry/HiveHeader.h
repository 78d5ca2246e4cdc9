// The header of a hive file: the signature line, then comments and options such as
//   ;; All keys relative to REGISTRY\\User\\S-1-5-21-0-0-0-1000
//   #arch=win64
// It is kept as read; these helpers read what it says and make one for a new file.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::platform {

// The header the platform writes for a hive of that root (e.g. u"REGISTRY\\Machine"), with the
// given option line (e.g. "#arch=win64") or none when it is empty.
std::string makeHiveHeader(std::u16string_view rootPath, std::string_view optionLine);

// The root path named by the "relative to" comment, unescaped (components joined by one
// backslash); empty when there is none.
std::u16string hiveHeaderRootPath(std::string_view header);

// The first whole line that starts with `prefix` (e.g. "#arch="), or empty.
std::string_view hiveHeaderLine(std::string_view header, std::string_view prefix);

} // namespace kestrova::platform
