// The Keys folder of the application: copies of earlier undo files, filed under the time of day
// of their filing. Hour, minute and second are written without leading zeros and joined, so
// 9:05:07 gives 957.reg. Such names repeat (1:23:05 and 12:03:05, or the same time on another
// day), so a name already taken gets a number: 1235.reg, 1235_2.reg, 1235_3.reg, ... and no
// earlier copy is ever replaced.
#pragma once

#include "platform/Result.h"
#include "platform/machine/PathResolver.h"

#include <ctime>
#include <string>
#include <string_view>

namespace kestrova::system {

struct TimeOfDay {
    int hour = 0; // 0 to 23
    int minute = 0;
    int second = 0;
};

// The local time of day of a moment, and of now.
TimeOfDay timeOfDay(std::time_t moment);
TimeOfDay timeOfDayNow();

// appDir\Keys
std::string keysFolder(std::string_view appDir);

// The first name of the time that no file or folder in the Keys folder takes (letter case
// aside, as the platform matches names).
std::string freeSavedUndoName(const platform::PathResolver& paths, std::string_view keysFolder, TimeOfDay time);

// Copies a file into the Keys folder under the name, creating the folder when it is missing.
// The copy is written whole or not at all.
platform::Status fileIntoKeysFolder(const platform::PathResolver& paths, std::string_view file,
                                    std::string_view keysFolder, std::string_view name);

} // namespace kestrova::system
