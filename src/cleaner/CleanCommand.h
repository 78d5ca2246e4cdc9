// `kestrova clean ...`: the command line's twin of "Find file errors in the Registry".
#pragma once

#include "cleaner/CleanerView.h"
#include "cleaner/CleaningOptions.h"
#include "platform/Machine.h"
#include "platform/Result.h"
#include "system/Clock.h"
#include "system/SystemServices.h"
#include "system/UserInterface.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cleaner {

inline constexpr std::string_view CleanCommandHelp =
    R"(Usage: kestrova [--machine DIR] clean [--dry-run] [--remove-uncertain]
                                       [--no-dll] [--no-ocx] [--no-fonts] [--slow]
                                       [--no-menu-entries] [--no-progids]
                                       [--no-uninstall-entries] [--no-startup-entries]

  Removes from the registry the entries that name files which no longer exist, each recorded
  first in the undo file (windows\system32\KvUndo.reg of the machine; `kestrova undo` imports it
  back). An undo file of an earlier run is first filed in the program's Keys folder. Then moves
  to the user's trash the desktop menu entries, file associations and icons that Wine made for
  programs that are gone (of any prefix). Uninstall entries whose uninstaller and folder are gone
  are removed too; startup entries whose program is gone, and Windows Installer products whose
  package is gone, are only asked about. Prints one line per removal ("removed KEY",
  "removed KEY value NAME", or "removed menu entry FILE" and why in brackets), then the summary.

  --dry-run           print "would remove ..." lines and change nothing at all
  --remove-uncertain  without a terminal, answer the questions for removal (files on drives
                      that are not local, keys without a sound structure); by default they are
                      answered so that nothing is removed or written
  --no-dll, --no-ocx  do not register the DLL / OCX files of the system folders
  --no-fonts          do not check the font list
  --slow              pause a second after each DLL registered
  --no-menu-entries   leave the desktop's menu entries alone
  --no-progids        leave document types (ProgIDs) and the extensions bound to them alone
  --no-uninstall-entries
                      leave the programs list of Add/Remove Programs alone
  --no-startup-entries
                      do not look for startup entries whose program is gone

Exit status: 0 done, 1 could not do it (Wine running, the registry cannot be written), 2 wrong
usage.
)";

struct CleanArguments {
    CleaningOptions options;
    bool removeUncertain = false;
    bool showHelp = false;
};

// arguments are the words after "clean".
platform::Result<CleanArguments> parseCleanArguments(const std::vector<std::string>& arguments);

// Runs the cleaning run without windows and saves the registry (not in a preview). appDir must
// be laid out for a real run; the caller shows the help when it was asked for. Returns the exit
// status: 1, with one line on err, when the run could not do its job (a hive that cannot be
// written, said before any scan; an undo file that cannot be filed, written or flushed; a save
// that was refused).
int runCleanCommand(system::SystemServices& services, platform::Machine& machine, system::UserInterface& ui,
                    system::Clock& clock, const CleanArguments& arguments, std::string_view appDir,
                    std::ostream& out, std::ostream& err);

// The same with the caller's view of the run in place of the terminal's (the command line's
// machine-readable output).
int runCleanCommand(system::SystemServices& services, platform::Machine& machine, system::UserInterface& ui,
                    system::Clock& clock, const CleanArguments& arguments, std::string_view appDir,
                    CleanerView& view, std::ostream& err);

} // namespace kestrova::cleaner
