/*
 * Lists, prints and looks up the regular files in one of the program's folders on the machine.
 * programSubfolder turns the program folder plus a subfolder name into a host folder, and
 * savedFilesIn reads that folder into SavedFile records sorted by name. printSavedFiles writes the
 * records as tab-separated lines or as a JSON document, and savedFileNamed resolves a single name
 * inside the folder.
 */
#include "cli/SavedFiles.h"

#include "cli/JsonWriter.h"
#include "cli/TextFields.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <ostream>
#include <sys/stat.h>
#include <system_error>

namespace kestrova::cli {

namespace fs = std::filesystem;

namespace {

// gmtime_r fills a local tm rather than shared storage. The formatted text, such as
// "2026-12-13T08:05:35Z" at 20 characters, fits the 32-byte buffer for four-digit years.
std::string isoTimeUtc(std::time_t moment)
{
    std::tm parts{};
    ::gmtime_r(&moment, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

} // namespace

platform::Result<fs::path> programSubfolder(const platform::Machine& machine, std::string_view appDir,
                                            std::string_view name)
{
    // With appDir "C:\Prog" and name "Keys" this gives "C:\Prog\Keys". When toHostPath yields no
    // value, the error reports that the machine has no drive C:.
    const std::string windowsPath = std::string(appDir) + "\\" + std::string(name);
    const auto host = machine.paths().toHostPath(windowsPath);
    if (!host)
        return platform::Error{"the machine has no drive C:", windowsPath};
    return *host;
}

platform::Result<std::vector<SavedFile>> savedFilesIn(const fs::path& folder)
{
    std::vector<SavedFile> files;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // Only a missing folder counts as empty. Any other error from opening it skips the loop and is
    // returned as an Error below.
    if (error == std::errc::no_such_file_or_directory)
        return files;
    for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
        struct stat status {};
        // stat follows symlinks, so a link to a regular file is listed with its target's size and
        // date. Entries that fail stat or are not regular files are skipped without an error.
        if (::stat(it->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        files.push_back({it->path().filename().string(), it->path(), static_cast<std::uintmax_t>(status.st_size),
                         isoTimeUtc(status.st_mtime)});
    }
    if (error)
        return platform::Error{"cannot read the folder: " + error.message(), folder.string()};
    // Sorting by name makes the listing independent of the order in which the directory returns
    // its entries.
    std::ranges::sort(files, {}, &SavedFile::name);
    return files;
}

void printSavedFiles(const std::vector<SavedFile>& files, bool json, std::ostream& out)
{
    if (!json) {
        for (const SavedFile& file : files)
            out << oneField(file.name) << '\t' << file.bytes << '\t' << file.modified << '\n';
        return;
    }
    JsonWriter writer(out);
    writer.beginObject();
    writer.key("files").beginArray();
    for (const SavedFile& file : files) {
        writer.beginObject();
        writer.key("name").value(file.name);
        writer.key("path").value(file.path.string());
        writer.key("bytes").value(static_cast<std::uint64_t>(file.bytes));
        writer.key("modified").value(file.modified);
        writer.endObject();
    }
    writer.endArray();
    writer.endObject();
    writer.finish();
}

std::optional<fs::path> savedFileNamed(const fs::path& folder, std::string_view name)
{
    // Rejecting empty names, "." and "..", and any name holding a separator keeps folder / name
    // inside the folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos)
        return std::nullopt;
    const fs::path file = folder / fs::path(name);
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return std::nullopt;
    return file;
}

} // namespace kestrova::cli
