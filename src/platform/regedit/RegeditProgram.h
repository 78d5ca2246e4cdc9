// The registry editor that the machine's regedit.exe stands for, run in process: "/E file key"
// exports a key with its subtree, "/S file" imports silently, "file" imports after asking the
// user and tells the outcome. Files are Windows paths of the machine. Exit code 0 when done or
// when the user answers No, 1 when it could not be done (also with /S, which shows nothing).
#pragma once

#include "platform/Machine.h"
#include "platform/regedit/RegFileFormat.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::platform {

// What the editor needs from whoever shows it.
struct RegeditInteraction {
    std::function<bool(std::string_view question)> confirm; // Yes (true) or No
    std::function<void(std::string_view message)> inform;   // a message with OK
    // The machine's Windows version ("5.00", "6.1", ...): it decides the format of exports.
    std::function<std::string()> osVersion;
};

class RegeditProgram;

// The editor as the launcher holds it. A caller about to run the machine's regedit.exe may find
// it there (StandInProgram::target<RegeditStandIn>) and export through it directly, without a
// command line and an export file to read back.
class RegeditStandIn {
  public:
    RegeditStandIn(Machine& machine, RegeditInteraction interaction);

    int operator()(const std::vector<std::string>& arguments, int showStyle) const;
    // The format "/E" writes now: the one of the machine's Windows version.
    RegFileFormat exportFormat() const;

  private:
    std::shared_ptr<RegeditProgram> m_program; // shared by the copies the launcher makes
};

StandInProgram makeRegeditProgram(Machine& machine, RegeditInteraction interaction);
// Registers the program as "regedit.exe" with the machine's launcher.
void registerRegedit(Machine& machine, RegeditInteraction interaction);

} // namespace kestrova::platform
