// The type-library phase, the last of a cleaning run: the type-library registrations under
// HKEY_CLASSES_ROOT\Typelib whose library file no longer exists.
//
// A library is judged by one entry alone: the first "win32" file in the order locale 0 to 9,
// then major version 1 to 9, then minor version 0 to 9, each a single digit (a library with only
// other versions or locales, "10.0", "1.a" or "409", is not judged and stays). A missing file
// removes the whole library key; a file on a drive that is not local is not looked for, and the
// user is asked whether to keep it. A library named in the exception list section "TypeLib" is
// not examined. InTypeLibScan is set while the phase runs.
#pragma once

#include "cleaner/CleaningPhase.h"

#include <string_view>

namespace kestrova::cleaner {

inline constexpr std::string_view KeepTypeLibraryQuestion =
    "The following entry has been found, do you wish to keep it?";

class TypeLibraryPhase final : public CleaningPhase {
public:
    void run(CleaningContext& context) override;
};

} // namespace kestrova::cleaner
