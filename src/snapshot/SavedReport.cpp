/*
 * Saves the report into the Reports folder under a name that has been checked and is free for the
 * report and both .reg copies. The .reg files are copied first. The report is then written with
 * its closing lines rewritten by namingSavedFiles to name those copies. Each target must be new,
 * and copies already made are removed when a later step fails.
 */
#include "snapshot/SavedReport.h"

#include "platform/machine/AtomicFile.h"
#include "snapshot/RegistryReport.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

namespace kestrova::snapshot {

using platform::Error;
using platform::Result;
using platform::Status;
namespace fs = std::filesystem;

std::string DefaultReportName(std::time_t today)
{
    std::tm parts{};
    localtime_r(&today, &parts);
    std::array<char, 32> name{};
    // strftime returns the number of characters written without the terminator, so the name holds
    // none of the buffer's trailing zero bytes.
    const std::size_t length = std::strftime(name.data(), name.size(), "%m%d%Y.txt", &parts);
    return std::string(name.data(), length);
}

Status checkReportName(std::string_view name)
{
    if (name.empty())
        return Error{"A report name cannot be empty, enter a file name.", {}, 0};
    if (name.find_first_of("\\/") != std::string_view::npos)
        return Error{"A report name cannot contain \\ or /, enter a new file name.", {}, 0};
    if (name.find("..") != std::string_view::npos)
        return Error{"A report name cannot contain \"..\", enter a new file name.", {}, 0};
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; };
    if (std::any_of(name.begin(), name.end(), isControl))
        return Error{"A report name cannot contain control characters, enter a new file name.", {}, 0};
    return {};
}

std::filesystem::path savedUndoFile(const SnapshotFiles& files, std::string_view name)
{
    return files.reports() / (std::string(name) + ".undo.reg");
}

std::filesystem::path savedRedoFile(const SnapshotFiles& files, std::string_view name)
{
    return files.reports() / (std::string(name) + ".redo.reg");
}

Status checkReportNameFree(const SnapshotFiles& files, std::string_view name)
{
    if (Status acceptable = checkReportName(name); !acceptable)
        return acceptable;
    std::error_code error;
    for (const fs::path& taken :
         {files.reports() / std::string(name), savedUndoFile(files, name), savedRedoFile(files, name)}) {
        // symlink_status makes a link in the Reports folder count as taken even when its target is
        // missing.
        if (fs::exists(fs::symlink_status(taken, error)))
            return Error{"A file with this name already exists, enter a new file name.", {}, 0};
    }
    return {};
}

namespace {

// In the last line that starts with `start`, the file name `own` that ends it (after a
// backslash) becomes `replacement`.
void renameInLine(std::string& text, const std::string& start, const std::string& own, const std::string& replacement)
{
    // The line must follow a \r\n and be ended by one. Otherwise the text is left unchanged.
    const std::size_t begin = text.rfind("\r\n" + start);
    if (begin == std::string::npos)
        return;
    const std::size_t end = text.find("\r\n", begin + 2);
    const std::string ending = "\\" + own;
    // The line must be long enough to hold the start and \own, and must end with \own. Only the
    // name after the backslash is replaced, so "...\<own>" becomes "...\Reports\NAME.undo.reg".
    if (end == std::string::npos || end - (begin + 2) < start.size() + ending.size() ||
        text.compare(end - ending.size(), ending.size(), ending) != 0)
        return;
    text.replace(end - own.size(), own.size(), replacement);
}

// The report's text with its closing lines naming the saved undo and redo files instead of the
// report's own, which lie next to it in the program's folder.
std::string namingSavedFiles(std::string text, const SnapshotFiles& files, std::string_view name)
{
    // undoFileLine("") gives the fixed start of the closing line, so the search follows
    // RegistryReport's own wording.
    renameInLine(text, undoFileLine(""), files.undoFile().filename().string(),
                 "Reports\\" + savedUndoFile(files, name).filename().string());
    renameInLine(text, redoFileLine(""), files.redoFile().filename().string(),
                 "Reports\\" + savedRedoFile(files, name).filename().string());
    return text;
}

Result<std::string> readWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only a stream that failed before reaching the end is an error. An empty report reads as an
    // empty string.
    if (!in.good() && !in.eof())
        return Error{"cannot read the report", file.string(), 0};
    return text;
}

} // namespace

Status saveReport(const SnapshotFiles& files, std::string_view name)
{
    if (Status free = checkReportNameFree(files, name); !free)
        return free;
    if (!isPresent(files.report()))
        return Error{"There is no report to save.", files.report().string(), 0};
    std::error_code error;
    fs::create_directories(files.reports(), error);
    if (error)
        return Error{"cannot create the Reports folder: " + error.message(), files.reports().string(), 0};
    const auto text = readWhole(files.report());
    if (!text)
        return text.error();

    std::vector<fs::path> copied;
    // Removes the .reg copies made so far. Removal errors are not reported, because the failed
    // step is what gets returned.
    const auto undoCopies = [&] {
        for (const fs::path& file : copied)
            fs::remove(file, error);
    };
    const std::pair<fs::path, fs::path> regFiles[] = {{files.undoFile(), savedUndoFile(files, name)},
                                                      {files.redoFile(), savedRedoFile(files, name)}};
    // A missing undo or redo file is skipped. MustBeNew fails rather than overwriting a file that
    // appeared after the name check.
    for (const auto& [own, saved] : regFiles) {
        if (!isPresent(own))
            continue;
        if (Status done = platform::copyFileAtomically(own, saved, platform::AtomicFile::Target::MustBeNew); !done) {
            undoCopies();
            return done;
        }
        copied.push_back(saved);
    }
    // The report is written last, so it only appears once its .reg copies are in place.
    auto report = platform::AtomicFile::create(files.reports() / std::string(name));
    Status saved = report ? report->write(namingSavedFiles(*text, files, name)) : Status(report.error());
    if (saved)
        saved = report->commit(platform::AtomicFile::Target::MustBeNew);
    if (!saved)
        undoCopies();
    return saved;
}

} // namespace kestrova::snapshot
