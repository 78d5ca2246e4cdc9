// The choices a cleaning run is started with: the options of the main window, whether the run is
// only a preview, and which desktop's menus it cleans.
#pragma once

#include "cleaner/DesktopFolders.h"

#include <optional>

namespace kestrova::cleaner {

struct CleaningOptions {
    bool skipDllRegistration = false; // "Do not register DLL files"
    bool skipOcxRegistration = false; // "Do not register OCX files"
    bool skipFontCheck = false; // "Do not check Fonts"
    bool slowDllRegistration = false; // "Register DLLs slower so I can watch"
    // A preview: every scan runs against the registry in memory, and nothing is written to the
    // machine: no hive, undo file, exception list, settings or Desktop.ini. The caller must not
    // save the registry afterwards.
    bool dryRun = false;
    // "Do not clean Wine's menu entries": leave the user's desktop menus alone.
    bool skipMenuEntries = false;
    // "Do not clean uninstall entries": leave the programs list of Add/Remove Programs alone.
    bool skipUninstallEntries = false;
    // "Do not check startup entries": ask about no startup entry whose program is gone.
    bool skipStartupEntries = false;
    // "Do not clean dead ProgIDs": leave document types and the extensions bound to them alone.
    bool skipProgIds = false;
    // The user's desktop folders, whose menu entries of programs that are gone the run moves
    // to the trash; none: the run does not look at the desktop (a test's world, say).
    std::optional<DesktopFolders> desktop = std::nullopt;
    // The pauses that let a watcher read the screen (a second after filing the undo file, three
    // at the end, up to half a second between the registration pass's batches); a run without
    // windows leaves them out.
    bool pauses = true;
};

} // namespace kestrova::cleaner
