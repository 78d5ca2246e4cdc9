/*
 * Drives the window of saved undo files. activate scans the Keys folder through listSavedUndoFiles
 * and fills two row-aligned lists behind two heading rows: the dates, which are shown, and the
 * file names kept beside them. click maps a button and the date list's selected row to a file name
 * through fileOfRow. It then opens that file in Notepad, deletes it after a yes, or hands it to
 * the registry editor after a yes. A deletion drops the row from both lists and from the view, so
 * the lists stay aligned until the next activate rebuilds them.
 */
#include "review/SavedUndoFilesController.h"

#include "platform/TextEncoding.h"
#include "review/SystemPrograms.h"
#include "system/DateText.h"
#include "system/KeysFolder.h"

#include <algorithm>
#include <sys/stat.h>
#include <system_error>
#include <tuple>

namespace kestrova::review {

namespace fs = std::filesystem;
using system::Answer;
using system::Buttons;

SavedUndoFilesController::SavedUndoFilesController(ReviewContext context, SavedUndoFilesView& view)
    : m_context(std::move(context)), m_view(view)
{
}

void SavedUndoFilesController::activate()
{
    // Cleared first so that a second activation does not append to the rows of the first.
    m_dateList.clear();
    m_fileList.clear();
    const std::string keys = system::keysFolder(m_context.appDir);
    // A missing Keys folder is treated like an empty one and gives the single placeholder row.
    const auto files = m_context.services.files.FolderExists(keys) ? listSavedUndoFiles(m_context.paths, keys)
                                                                   : std::vector<SavedUndoFile>{};
    if (files.empty()) {
        m_dateList.push_back("No saved reg files to view");
        m_view.showLists(m_dateList, m_fileList);
        m_view.enableViewAndDelete(false);
        // The file list stays empty here, so fileOfRow rejects every row, including the
        // placeholder at row 0.
        return;
    }
    m_view.enableViewAndDelete(true);
    // Two heading rows in each list keep row i of the date list matched with row i of the file
    // list, so the first file lands at row HeadingRows, which is 2.
    m_dateList = {"This list reflects the dates of saved files", ""};
    m_fileList = {"", ""};
    for (const SavedUndoFile& file : files) {
        // Yields to the interface once per file while the dates are formatted.
        m_context.ui.Yield();
        m_dateList.push_back(system::dateTimeText(file.modified));
        m_fileList.push_back(file.name);
    }
    m_view.showLists(m_dateList, m_fileList);
}

void SavedUndoFilesController::click(SavedUndoButton button, int selectedRow)
{
    // Cancel is handled before the row lookup because it needs no selection.
    if (button == SavedUndoButton::Cancel) {
        m_view.hideWindow();
        m_view.showMainWindow();
        return;
    }
    // Every other button needs a file row, so with no selection (-1), a heading row or the
    // placeholder row the click does nothing.
    const std::string* name = fileOfRow(selectedRow);
    if (!name)
        return;
    switch (button) {
    case SavedUndoButton::View:
        view(*name);
        break;
    case SavedUndoButton::Delete:
        // remove and restore take the row rather than the name because their questions also need
        // the matching date, and remove erases that row.
        remove(selectedRow);
        break;
    case SavedUndoButton::Restore:
        restore(selectedRow);
        break;
    // Unreachable after the early return above; it is listed so that the switch names every
    // button.
    case SavedUndoButton::Cancel:
        break;
    }
}

const std::string* SavedUndoFilesController::fileOfRow(int row) const
{
    // Example: with two files the lists have four rows, so rows -1, 0 and 1 give null, rows 2 and
    // 3 give names, and row 4 gives null.
    if (row < HeadingRows || static_cast<std::size_t>(row) >= m_fileList.size())
        return nullptr;
    // The pointer points into m_fileList and is valid only until that list next changes.
    return &m_fileList[static_cast<std::size_t>(row)];
}

std::string SavedUndoFilesController::keysFile(const std::string& name) const
{
    // The short form of the folder that the platform would give is the folder itself here: no
    // short names are made. The command line quotes a path with blanks instead.
    return system::keysFolder(m_context.appDir) + "\\" + name;
}

bool SavedUndoFilesController::systemProgramFound(std::string_view program)
{
    // Looks for the program directly in the Windows folder, the same folder that
    // systemProgramCommand builds its path from.
    if (m_context.services.files.FileExists(m_context.services.folders.windowsDir + "\\" + std::string(program)))
        return true;
    // The answer is ignored; the caller only learns that the program is absent.
    m_context.ui.ask(std::string(program) + " cannot be found", Buttons::Ok);
    return false;
}

void SavedUndoFilesController::view(const std::string& name)
{
    if (!systemProgramFound("Notepad.exe"))
        return;
    // The start is not awaited and its result is dropped; Notepad gets the file's full path in the
    // Keys folder.
    static_cast<void>(m_context.services.processes.StartProgram(
        systemProgramCommand(m_context.services.folders.windowsDir, "Notepad.exe", keysFile(name)),
        system::NormalFocus));
}

void SavedUndoFilesController::remove(int row)
{
    // click has already checked the row through fileOfRow, so indexing both lists stays in range.
    const auto index = static_cast<std::size_t>(row);
    // Copied rather than referenced because the row is erased below.
    const std::string name = m_fileList[index];
    const Answer answer =
        m_context.ui.ask("Delete the saved file " + name + " dated " + m_dateList[index] + "?", Buttons::YesNo);
    if (answer != Answer::Yes)
        return;
    // The Windows-style path is mapped to the host file system first; a path that cannot be mapped
    // is reported as a failure with no error text.
    const auto host = m_context.paths.toHostPath(keysFile(name));
    std::error_code error;
    // A file that is gone already is as good as deleted.
    if (host)
        fs::remove(*host, error);
    if (!host || error) {
        // The rows stay: the list must not show as deleted a file that is still there.
        m_context.ui.ask("The saved file " + name + " could not be deleted" + (error ? ": " + error.message() : "") +
                             ".",
                         Buttons::Ok);
        return;
    }
    // Both lists and the view lose the same row, which keeps them aligned; for example, deleting
    // row 3 moves the file that was at row 4 up to row 3.
    m_dateList.erase(m_dateList.begin() + row);
    m_fileList.erase(m_fileList.begin() + row);
    m_view.removeRow(row);
}

void SavedUndoFilesController::restore(int row)
{
    // Checked before asking, so the user is never asked to confirm a restore that cannot start.
    if (!systemProgramFound("RegEdit.exe"))
        return;
    const auto index = static_cast<std::size_t>(row);
    const std::string name = m_fileList[index];
    const Answer answer = m_context.ui.ask("Restore the contents of the file " + name + " dated " + m_dateList[index] +
                                               " back into the Registry?",
                                           Buttons::YesNo);
    if (answer != Answer::Yes)
        return;
    // The editor asks its own confirmation and tells the outcome of the import.
    static_cast<void>(m_context.services.processes.StartProgram(
        systemProgramCommand(m_context.services.folders.windowsDir, "RegEdit.exe", keysFile(name)),
        system::NormalFocus));
}

std::vector<SavedUndoFile> listSavedUndoFiles(const platform::PathResolver& paths, std::string_view keysFolder)
{
    // A folder that cannot be mapped gives an empty list.
    std::vector<SavedUndoFile> files;
    const auto host = paths.toHostPath(keysFolder);
    if (!host)
        return files;
    std::error_code error;
    // Iteration stops silently at the first error and keeps the files found so far.
    for (fs::directory_iterator entry(*host, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        struct stat status {};
        // Names are compared in lower case, so KEY.REG matches; stat follows links, so a link to a
        // regular .reg file is listed while a folder named with .reg is not.
        if (name.starts_with('.') || !platform::asciiLower(name).ends_with(".reg") ||
            ::stat(entry->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        // st_mtime is the last modification time in whole seconds and becomes the row's date.
        files.push_back({name, status.st_mtime});
    }
    // Sorting on the pair (modified, name) puts the oldest file first and orders two files saved
    // in the same second by name.
    std::sort(files.begin(), files.end(), [](const SavedUndoFile& a, const SavedUndoFile& b) {
        return std::tie(a.modified, a.name) < std::tie(b.modified, b.name);
    });
    return files;
}

} // namespace kestrova::review
