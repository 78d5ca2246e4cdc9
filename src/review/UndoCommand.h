// `kestrova undo [FILE]`: the command line's twin of "Undo changes made in the Registry". Imports
// the undo file (systemDir\KvUndo.reg), or FILE (a path of this computer), through the registry
// editor's importer: the whole file is checked first and nothing is applied when a line is
// malformed. The confirmation is implied by the command.
#pragma once

#include "platform/Machine.h"
#include "system/SystemServices.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::review {

inline constexpr std::string_view UndoCommandHelp =
    R"(Usage: kestrova [--machine DIR] undo [FILE]

  Imports the undo file of the last cleaning run (SystemDir\KvUndo.reg of the machine), or FILE,
  such as a saved undo file of the Keys folder, back into the registry, and prints how many keys
  and values it restored.

Exit status: 0 done, 1 could not do it (no undo file, a malformed line, Wine running, the
registry cannot be written), 2 wrong usage.
)";

// arguments are the words after "undo" ("--help" prints UndoCommandHelp); the folders of
// services must be loaded. Returns the exit status; an error is one line on err.
int runUndoCommand(system::SystemServices& services, platform::Machine& machine,
                   const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace kestrova::review
