// "kestrova regedit /E FILE KEY" and "kestrova regedit [/S] FILE": the registry editor on the
// terminal, with host paths (relative ones from the current folder). The confirmation is implied
// by the command; the success message of an import is printed unless /S is given. Exports are
// written in the 5.00 format, as the platform's editor writes them. Exit status 0 done, 1 could
// not do it (one line on err), 2 wrong usage.
#pragma once

#include "platform/Machine.h"

#include <ostream>
#include <string>
#include <vector>

namespace kestrova::platform {

int runRegeditCommand(Machine& machine, const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err);

} // namespace kestrova::platform
