// The phase that cleans the programs list of "Add/Remove Programs": the entries below the
// Uninstall keys of the machine (in each registry view) and of the user, each a key named for
// one installed program. An entry is dead when the program its UninstallString starts is gone
// and so is the program's folder (its InstallLocation or, without one, the folder of its
// DisplayIcon); such an entry is recorded whole in the undo file and removed. An entry with no
// uninstaller, or whose folder cannot be told, stays.
//
// A Windows Installer product's entry (WindowsInstaller set to 1, or a product code for a name)
// is judged by the package the installer keeps of it: with that package gone the user is asked,
// and nothing is removed without a yes from a person.
#pragma once

#include "cleaner/CleaningPhase.h"

#include <string_view>

namespace kestrova::cleaner {

// The key in the machine's own view; the 32-bit view's is found through the view.
inline constexpr std::string_view UninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Asked, with the entry's key and its program's name after carriage returns, for a Windows
// Installer product whose cached package is gone.
inline constexpr std::string_view RemoveInstallerProductQuestion =
    "The uninstall entry of a Windows Installer product whose package is gone was found, do you wish to remove it?";

class UninstallEntryPhase final : public CleaningPhase {
  public:
    void run(CleaningContext& context) override;
};

} // namespace kestrova::cleaner
