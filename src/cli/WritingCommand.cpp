#include "cli/WritingCommand.h"

#include "platform/machine/AtomicFile.h"
#include "shell/ApplicationFolder.h"
#include "system/KeysFolder.h"

#include <ostream>
#include <string>

namespace kestrova::cli {

namespace {

// Where the program's files are saved: the machine folder (the hives), the Windows and system
// folders (the editor's export, the undo file) and the program's own folders.
void removeStaleSaves(HeadlessSession& session)
{
    platform::removeStaleTemporaryFiles(session.machine().folder());
    const system::Folders& folders = session.services().folders;
    const std::string appDir(shell::ApplicationFolderPath);
    for (const std::string& folder : {folders.windowsDir, folders.systemDir, appDir, system::keysFolder(appDir)}) {
        if (folder.empty())
            continue;
        if (const auto host = session.machine().paths().toHostPath(folder))
            platform::removeStaleTemporaryFiles(*host);
    }
}

} // namespace

bool beginWriting(HeadlessSession& session, bool writes, std::optional<platform::MachineLock>& lock,
                  std::ostream& err)
{
    if (!writes)
        return true;
    auto acquired = platform::MachineLock::acquire(session.machine().folder());
    if (!acquired) {
        err << "kestrova: " << acquired.error().describe() << "\n";
        return false;
    }
    if (platform::Status writable = session.registry().checkWritable(); !writable) {
        err << "kestrova: " << writable.error().describe() << "\n";
        return false;
    }
    removeStaleSaves(session);
    lock = std::move(acquired).value();
    return true;
}

} // namespace kestrova::cli
