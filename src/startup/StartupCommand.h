// `kestrova startup ...`: the command line's twin of the startup entries editor.
#pragma once

#include "platform/registry/Registry.h"
#include "startup/RecordOldValue.h"
#include "system/SystemServices.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::startup {

// Written unchanged to out for "startup --help" with no other word. As a raw string, its
// backslashes and quotes appear as typed. The exit statuses it states are those runStartupCommand
// returns: 0 after a listing, an unchanged value or a saved change; 1 for a missing value or an
// unwritable registry; 2 for wrong word counts and unknown keys. The KEY forms it describes are
// the ones findStartupKey accepts: a root, a backslash, then the whole path or its last part.
inline constexpr std::string_view StartupCommandHelp =
    R"(Usage: kestrova [--machine DIR] startup list
       kestrova [--machine DIR] startup delete KEY NAME
       kestrova [--machine DIR] startup set KEY NAME DATA

  list    prints every value of the startup keys, one line each, with four fields separated
          by tabs: the key, the value's name (empty for the default value), the type (REG_SZ,
          REG_EXPAND_SZ, ...) and the data: strings as stored, numbers as 0x0000002a (42), lists
          of strings joined by "; ", other data as bytes (01,0a,ff); control characters are
          shown as ^I and the like. Missing keys list nothing; nothing is written.
  delete  removes the value NAME from KEY.
  set     writes DATA as the value NAME of KEY, creating the key when it is missing: an
          expandable string stays expandable, any other value becomes a string.

  A value that delete removes or set changes is first added to the undo file, which
  "kestrova undo" imports back; when it cannot be added, nothing is changed.

  KEY is HKLM\Run, HKLM\RunServices, HKLM\RunOnce, HKCU\RunServices or HKCU\Run, in any case;
  the root may be written out (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER) and the key's whole path
  given, as list prints it (HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Run).
  The keys of a 64-bit machine's 32-bit view are named by their whole paths, as list prints
  them (HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Run).

Exit status: 0 done, 1 could not do it (no such value, Wine running, the registry cannot be
written), 2 wrong usage.
)";

// arguments are the words after "startup". Returns the exit status; an error is one line on err.
// A value is recorded with recordOldValue before it is removed or changed.
int runStartupCommand(system::SystemServices& services, platform::Registry& registry,
                      const RecordOldValue& recordOldValue, const std::vector<std::string>& arguments,
                      std::ostream& out, std::ostream& err);

} // namespace kestrova::startup
