// `kestrova snapshot ...`: the command line's twin of the snapshot window and its report window.
#pragma once

#include "platform/Machine.h"
#include "snapshot/RegistrySnapshot.h"
#include "system/SystemServices.h"
#include "system/UserInterface.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::snapshot {

inline constexpr std::string_view SnapshotCommandHelp =
    R"(Usage: kestrova [--machine DIR] snapshot start [--scope windows|drive|all] [--no-registry]
       kestrova [--machine DIR] snapshot finish [--save NAME]
       kestrova [--machine DIR] snapshot cancel

  start   records every file of the scope in the file log (the baseline): the Windows folder
          (windows), the drive that holds it (drive) or every local hard drive (all), and every
          key and value of the registry (not with --no-registry). Without --scope, the scope
          chosen last, else windows. Refused while a baseline waits.
  finish  walks the baseline's scope again and prints the change report: the files added,
          modified, replaced by older ones and deleted since the baseline, then the registry's
          keys and values added, deleted and changed, and the names of the registry undo and
          redo files (kestrova undo FILE imports either). With --save, the
          report is also filed in the program's Reports folder under NAME, a file name that
          no report there has yet. The baseline is used up.
  cancel  gives a waiting baseline up.

Exit status: 0 done, 1 could not do it, 2 wrong usage.
)";

// A registry undo or redo file that a finished comparison wrote.
struct ChangeFileLocation {
    std::filesystem::path path; // on the host
    std::string windowsPath;    // as the report names it
};

// What `finish` found, for a printer of the report other than its text (the command line's JSON).
struct FinishedReport {
    std::optional<RegistryFindings> registry; // none when no registry baseline was compared
    // The report's undo and redo files (the saved copies when it was saved); none without them.
    std::optional<ChangeFileLocation> undoFile;
    std::optional<ChangeFileLocation> redoFile;
};

struct SnapshotTerminal {
    bool interactive = false;  // questions are asked on the terminal: standard input is one
    bool showProgress = false; // a progress line while walking: the error stream is a terminal
};

// What the standard streams of this process are.
SnapshotTerminal snapshotTerminalOfThisProcess();

// arguments are the words after "snapshot"; appDir is the program's folder on the machine. The
// report goes to out, the progress line and a failure's one line to err. Messages of the
// snapshot window reach the user through ui. A finish that succeeds fills `finished` when given.
// Returns the exit status.
int runSnapshotCommand(system::SystemServices& services, platform::Machine& machine, system::UserInterface& ui,
                       std::string_view appDir, const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& err, SnapshotTerminal terminal, FinishedReport* finished = nullptr);

} // namespace kestrova::snapshot
