#include "cleaner/MenuEntryPhase.h"

#include "cleaner/DeadMenuEntries.h"
#include "platform/process/HostProcess.h"

#include <cstdlib>
#include <ctime>
#include <sys/wait.h>

namespace kestrova::cleaner {

namespace {

// The desktop reads its menus and file types from caches; the tools that rebuild them are run
// when they are installed, and a desktop without them reads the folders themselves. A file-type
// database is rebuilt only where the user has one, so that none is made where there was none.
void refreshDesktopCaches(const DesktopFolders& folders)
{
    const char* path = std::getenv("PATH");
    const struct {
        const char* tool;
        std::filesystem::path folder;
        std::filesystem::path presentWhen; // the tool runs only when this is there
    } caches[] = {
        {"update-desktop-database", folders.dataHome / "applications", folders.dataHome / "applications"},
        {"update-mime-database", folders.dataHome / "mime", folders.dataHome / "mime" / "mime.cache"},
    };
    for (const auto& cache : caches) {
        const auto program = platform::findHostProgram(cache.tool, path ? path : "");
        if (!program || !isPresent(cache.presentWhen))
            continue;
        if (const auto child = platform::spawnHostProcess(*program, {cache.folder.string()}, {}); child.ok()) {
            int status = 0;
            ::waitpid(*child, &status, 0);
        }
    }
}

} // namespace

void MenuEntryPhase::run(CleaningContext& context)
{
    const auto& options = context.options;
    if (options.skipMenuEntries || !options.desktop)
        return;
    context.view.showProgress("Scanning the desktop's menu entries");
    MenuEntryJudge judge(&context.machine);
    int moved = 0;
    for (const auto& entry : findDeadMenuEntries(*options.desktop, judge)) {
        if (context.exceptions.excepts(ExceptionSection::MenuEntries, entry.desktopFile.string()))
            continue;
        if (!options.dryRun) {
            if (platform::Status trashed = trashMenuEntry(*options.desktop, entry, std::time(nullptr)); !trashed) {
                context.ui.ask("The menu entry could not be moved to the trash: " + trashed.error().describe(),
                               system::Buttons::Ok);
                continue;
            }
        }
        context.view.menuEntryRemoved(entry.desktopFile.string(), entry.why);
        ++moved;
    }
    context.menuEntriesRemoved += moved;
    if (moved > 0 && !options.dryRun)
        refreshDesktopCaches(*options.desktop);
}

} // namespace kestrova::cleaner
