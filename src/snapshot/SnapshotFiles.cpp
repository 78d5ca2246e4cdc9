/*
 * Decides whether a name in the application folder is one of the snapshot's eight working files,
 * or a hidden temporary copy of one, comparing without regard to ASCII case.
 */
#include "snapshot/SnapshotFiles.h"

#include "platform/TextEncoding.h"

#include <array>

namespace kestrova::snapshot {

bool SnapshotFiles::isWorkingFile(std::string_view name) const
{
    const std::array<std::filesystem::path, 8> working{fileLog(),  fileLogJournal(),   changeLog(),
                                                       report(),   registryBaseline(), registryBaselineJournal(),
                                                       undoFile(), redoFile()};
    for (const std::filesystem::path& file : working) {
        const std::string own = file.filename().string();
        if (platform::equalsIgnoringAsciiCase(name, own))
            return true;
        // A file being written atomically goes by a hidden temporary name until it is done.
        const std::string temporary = "." + own + ".tmp-";
        // At least one character must follow the prefix, so ".Snapshot.txt.tmp-" alone is not
        // matched but ".Snapshot.txt.tmp-ab12" is.
        if (name.size() > temporary.size() &&
            platform::equalsIgnoringAsciiCase(name.substr(0, temporary.size()), temporary))
            return true;
    }
    return false;
}

} // namespace kestrova::snapshot
