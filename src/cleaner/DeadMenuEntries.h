// The menu entries, file associations and icons that Wine's menu builder wrote into the user's
// desktop folders for programs that are gone: found, and moved to the user's trash.
//
// Wine writes a Start-menu shortcut as applications/wine/Programs/…/NAME.desktop with a menu
// file config/menus/applications-merged/wine-Programs-…-NAME.menu that includes it, folder
// captions in desktop-directories/wine-*.directory and icons in icons/hicolor/*/apps; a file
// association as applications/wine-extension-EXT.desktop with mime/packages/
// x-wine-extension-EXT.xml. A dead entry takes along only the files that no live entry still
// uses. Desktop files of other programs are never touched.
#pragma once

#include "cleaner/DesktopFolders.h"
#include "cleaner/MenuEntryVerdict.h"
#include "platform/Result.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrova::cleaner {

struct DeadMenuEntry {
    std::filesystem::path desktopFile;
    std::string why;
    // The files that go with it: its menu file, the icons and file-type descriptions only it
    // used, and the menu folders' captions no other menu file names.
    std::vector<std::filesystem::path> companions;
};

std::vector<DeadMenuEntry> findDeadMenuEntries(const DesktopFolders& folders, MenuEntryJudge& judge);

// Moves an entry and its companions to the user's trash. Stops at the first file that cannot
// be moved and says which; what was moved before stays in the trash, where it can be restored.
platform::Status trashMenuEntry(const DesktopFolders& folders, const DeadMenuEntry& entry, std::time_t now);

} // namespace kestrova::cleaner
