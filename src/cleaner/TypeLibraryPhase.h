// The type-library phase, the last of a cleaning run: the type-library registrations under
// HKEY_CLASSES_ROOT\Typelib whose library file no longer exists.
//
// A library's entries are its "win32", "win64" and "win16" files, in the order locale 0 to 9,
// then major version 1 to 9, then minor version 0 to 9, each a single digit (a library with only
// other versions or locales, "10.0", "1.a" or "409", is not judged and stays), then platform in
// that order. Each file is looked for as the programs of its platform find it: a 64-bit file as
// written, a 32-bit or 16-bit one through the 32-bit view on a 64-bit machine (in either system
// folder where the views share the key). The whole library key is removed only when the first
// entry's file is missing and no other entry's file is found; a file on a drive that is not
// local is not looked for, and the user is asked whether to keep it. A library named in the
// exception list section "TypeLib" is not examined. InTypeLibScan is set while the phase runs.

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
