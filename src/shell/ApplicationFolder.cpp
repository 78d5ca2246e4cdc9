/*
 * Creates the program's folder in the machine and writes whichever shipped files are missing.
 * These are the readme with CRLF line ends, the file-log template and two registration tool files.
 * Each file carries its own writer in a table so that the loop treats all of them alike. The first
 * failed write is returned after every file has been tried.
 */
#include "shell/ApplicationFolder.h"

#include "platform/machine/AtomicFile.h"
#include "shell/ShippedFiles.h"
#include "snapshot/FileLog.h"

#include <functional>
#include <system_error>

namespace kestrova::shell {

namespace fs = std::filesystem;
using platform::Error;
using platform::Status;

namespace {

// The seed is kept with Unix line ends in the source tree; the machine's files end their lines
// the platform's way.
std::string withCrLf(std::string_view text)
{
    std::string result;
    // Reserves about one extra byte per 16 characters for the inserted carriage returns.
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Example: "a\nb\r\nc" becomes "a\r\nb\r\nc", because a line feed that already follows a
        // carriage return is left alone.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            result += '\r';
        result += text[i];
    }
    return result;
}

struct ShippedFile {
    std::string_view name;
    std::function<Status(const fs::path&)> write;
};

Status writeText(const fs::path& target, std::string_view text)
{
    return platform::writeFileAtomically(target, text);
}

} // namespace

Status layOutApplicationFolder(const platform::PathResolver& paths)
{
    const ShippedFile files[] = {
        {"Readme.txt", [](const fs::path& target) { return writeText(target, withCrLf(shippedReadme())); }},
        {"Log.dat", [](const fs::path& target) { return snapshot::FileLog::createTemplate(target); }},
        {"Regsvr32.exe", [](const fs::path& target) { return writeText(target, RegistrationToolStandIn); }},
        {"Regocx32.exe", [](const fs::path& target) { return writeText(target, RegistrationToolStandIn); }},
    };
    // The folder is mapped once here, and each file's path is mapped again below from its own
    // Windows path.
    const auto folder = paths.toHostPath(ApplicationFolderPath);
    if (!folder)
        return Error{"the machine has no drive C:", std::string(ApplicationFolderPath)};
    std::error_code error;
    fs::create_directories(*folder, error);
    if (error)
        return Error{"cannot create the program's folder: " + error.message(), std::string(ApplicationFolderPath)};

    Status first;
    for (const auto& file : files) {
        const std::string windowsPath = std::string(ApplicationFolderPath) + "\\" + std::string(file.name);
        const auto target = paths.toHostPath(windowsPath);
        // symlink_status does not follow links, so even a dangling link at the target counts as
        // present and is left in place; a target that cannot be mapped is skipped.
        if (!target || fs::exists(fs::symlink_status(*target, error)))
            continue;
        // first starts out as a success, so only the first failure is kept, and the later files
        // are still written.
        if (Status written = file.write(*target); !written && first)
            first = written;
    }
    return first;
}

} // namespace kestrova::shell
