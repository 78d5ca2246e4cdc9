// A value in a key both registry views share may have been written by a 32-bit program, and
// which program wrote it cannot be known: an expandable value names the files its variables give
// either kind of program (%ProgramFiles% is the x86 folder for a 32-bit one).
#pragma once

#include "cleaner/CleaningContext.h"

#include <string_view>

namespace kestrova::cleaner {

// Whether the default value of root\keyPath, expandable and in a key the views share (view is
// EitherView), names a file that exists when expanded as a 32-bit program would. False for any
// other value: its reading is the same for both kinds of program.
bool foundThrough32BitVariables(CleaningContext& context, system::RegRoot root, std::string_view keyPath,
                                FileReferenceUse use, FileView view);

} // namespace kestrova::cleaner
