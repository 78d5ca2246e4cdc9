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
    const std::string appDir(shell::AppDir);
    for (const std::string& folder : {folders.WindowsDir, folders.SystemDir, appDir, system::keysFolder(appDir)}) {
        if (folder.empty())
            continue;
        if (const auto host = session.machine().paths().toHostPath(folder))
            platform::removeStaleTemporaryFiles(*host);
    }
}

} // namespace

std::optional<platform::MachineLock> beginWriting(HeadlessSession& session, std::ostream& err)
{
    auto lock = platform::MachineLock::acquire(session.machine().folder());
    if (!lock) {
        err << "kestrova: " << lock.error().describe() << "\n";
        return std::nullopt;
    }
    if (platform::Status writable = session.registry().checkWritable(); !writable) {
        err << "kestrova: " << writable.error().describe() << "\n";
        return std::nullopt;
    }
    removeStaleSaves(session);
    return std::move(lock).value();
}

} // namespace kestrova::cli
