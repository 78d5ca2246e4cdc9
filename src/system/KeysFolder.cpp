/*
 * Names and files saved undo copies in the application's Keys folder. The local time of day gives
 * a name stem, and the first numbered name under it that no host entry takes is chosen. The file
 * is then copied into the folder whole under the name it is given.
 */
#include "system/KeysFolder.h"

#include "platform/machine/AtomicFile.h"

#include <system_error>

namespace kestrova::system {

namespace fs = std::filesystem;
using platform::Error;
using platform::Status;

TimeOfDay timeOfDay(std::time_t moment)
{
    std::tm parts{};
    // localtime_r fills the caller's struct rather than a shared static one, so concurrent calls
    // do not overwrite each other's result.
    localtime_r(&moment, &parts);
    return {parts.tm_hour, parts.tm_min, parts.tm_sec};
}

TimeOfDay timeOfDayNow()
{
    return timeOfDay(std::time(nullptr));
}

std::string keysFolder(std::string_view appDir)
{
    return std::string(appDir) + "\\Keys";
}

std::string freeSavedUndoName(const platform::PathResolver& paths, std::string_view keysFolder, TimeOfDay time)
{
    const std::string stem = std::to_string(time.hour) + std::to_string(time.minute) + std::to_string(time.second);
    const auto taken = [&](const std::string& name) {
        const auto host = paths.toHostPath(std::string(keysFolder) + "\\" + name);
        std::error_code error;
        // symlink_status makes a dangling link count as taken. A lookup that fails gives an
        // unknown status, which exists reports as false, so such a name counts as free.
        return host && fs::exists(fs::symlink_status(*host, error));
    };
    std::string name = stem + ".reg";
    // Numbering starts at 2: after 1235.reg comes 1235_2.reg.
    for (int number = 2; taken(name); ++number)
        name = stem + "_" + std::to_string(number) + ".reg";
    return name;
}

Status fileIntoKeysFolder(const platform::PathResolver& paths, std::string_view file, std::string_view keysFolder,
                          std::string_view name)
{
    const auto source = paths.toHostPath(file);
    const auto folder = paths.toHostPath(keysFolder);
    if (!source || !folder)
        return Error{"no drive of the machine holds the file or the Keys folder", std::string(file)};
    std::error_code error;
    // An existing folder is not an error here; only a folder that cannot be made stops the copy.
    fs::create_directories(*folder, error);
    if (error)
        return Error{"cannot create the folder: " + error.message(), std::string(keysFolder)};
    return platform::copyFileAtomically(*source, *folder / std::string(name));
}

} // namespace kestrova::system
