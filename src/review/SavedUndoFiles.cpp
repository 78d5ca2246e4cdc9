/*
 * Drives the window that lists the saved undo .reg files of the Keys folder. activate fills two
 * parallel row lists, dates in m_List1 and names in m_List2, and hands both to the view. click
 * maps the selected row back to a file and opens it in Notepad, deletes it, or imports it with
 * RegEdit. A row number means the same row in both lists and in the view, so a delete must remove
 * it from all three at once. listSavedUndoFiles gathers the files, oldest first.
 */
#include "review/SavedUndoFiles.h"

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

SavedUndoFiles::SavedUndoFiles(ReviewContext context, SavedUndoFilesView& view)
    : m_context(std::move(context)), m_view(view)
{
}

void SavedUndoFiles::activate()
{
    // Both lists are rebuilt on each activation, so rows of an earlier listing never linger.
    m_List1.clear();
    m_List2.clear();
    const std::string keys = system::keysFolder(m_context.AppDir);
    // A missing Keys folder shows the same as an empty one.
    const auto files = m_context.services.files.FolderExists(keys) ? listSavedUndoFiles(m_context.paths, keys)
                                                                   : std::vector<SavedUndoFile>{};
    if (files.empty()) {
        // Only m_List1 gets this message, so m_List2 stays empty and fileOfRow refuses every row.
        m_List1.push_back("No saved reg files to view");
        m_view.showLists(m_List1, m_List2);
        m_view.enableViewAndDelete(false);
        return;
    }
    m_view.enableViewAndDelete(true);
    // The caption and a blank row fill the heading, and m_List2 gets two blanks to keep each name
    // on the same row as its date.
    m_List1 = {"This list reflects the dates of saved files", ""};
    m_List2 = {"", ""};
    for (const SavedUndoFile& file : files) {
        m_context.ui.Yield();
        m_List1.push_back(system::dateTimeText(file.modified));
        m_List2.push_back(file.name);
    }
    m_view.showLists(m_List1, m_List2);
}

void SavedUndoFiles::click(SavedUndoButton button, int selectedRow)
{
    if (button == SavedUndoButton::Cancel) {
        m_view.hideWindow();
        m_view.showMainWindow();
        return;
    }
    // Cancel is handled before this check because it needs no selection; the other buttons act
    // only on a file row.
    const std::string* name = fileOfRow(selectedRow);
    if (!name)
        return;
    switch (button) {
    case SavedUndoButton::View:
        view(*name);
        break;
    case SavedUndoButton::Delete:
        remove(selectedRow);
        break;
    case SavedUndoButton::Restore:
        restore(selectedRow);
        break;
    case SavedUndoButton::Cancel:
        break;
    }
}

const std::string* SavedUndoFiles::fileOfRow(int row) const
{
    // A row above the file rows is refused here, and so is a row past the end, such as -1 for no
    // selection.
    if (row < HeadingRows || static_cast<std::size_t>(row) >= m_List2.size())
        return nullptr;
    return &m_List2[static_cast<std::size_t>(row)];
}

std::string SavedUndoFiles::keysFile(const std::string& name) const
{
    // The short form of the folder that the platform would give is the folder itself here: no
    // short names are made. The command line quotes a path with blanks instead.
    return system::keysFolder(m_context.AppDir) + "\\" + name;
}

bool SavedUndoFiles::systemProgramFound(std::string_view program)
{
    // The program counts as found only when it exists directly in the Windows folder.
    if (m_context.services.files.FileExists(m_context.services.folders.WindowsDir + "\\" + std::string(program)))
        return true;
    m_context.ui.ask(std::string(program) + " cannot be found", Buttons::Ok);
    return false;
}

void SavedUndoFiles::view(const std::string& name)
{
    if (!systemProgramFound("Notepad.exe"))
        return;
    // The result of starting the program is ignored.
    static_cast<void>(m_context.services.processes.StartProgram(
        systemProgramCommand(m_context.services.folders.WindowsDir, "Notepad.exe", keysFile(name)),
        system::NormalFocus));
}

void SavedUndoFiles::remove(int row)
{
    const auto index = static_cast<std::size_t>(row);
    const std::string name = m_List2[index];
    const Answer answer =
        m_context.ui.ask("Delete the saved file " + name + " dated " + m_List1[index] + "?", Buttons::YesNo);
    if (answer != Answer::Yes)
        return;
    // A path that cannot be mapped to the host is reported as a failed delete.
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
    // The same row is removed from both lists and from the view, so that later row numbers still
    // match.
    m_List1.erase(m_List1.begin() + row);
    m_List2.erase(m_List2.begin() + row);
    m_view.removeRow(row);
}

void SavedUndoFiles::restore(int row)
{
    // The program is looked for before the user is asked, so no confirmation is given for an
    // import that could not start.
    if (!systemProgramFound("RegEdit.exe"))
        return;
    const auto index = static_cast<std::size_t>(row);
    const std::string name = m_List2[index];
    const Answer answer = m_context.ui.ask("Restore the contents of the file " + name + " dated " + m_List1[index] +
                                               " back into the Registry?",
                                           Buttons::YesNo);
    if (answer != Answer::Yes)
        return;
    // The editor asks its own confirmation and tells the outcome of the import.
    static_cast<void>(m_context.services.processes.StartProgram(
        systemProgramCommand(m_context.services.folders.WindowsDir, "RegEdit.exe", keysFile(name)),
        system::NormalFocus));
}

std::vector<SavedUndoFile> listSavedUndoFiles(const platform::PathResolver& paths, std::string_view keysFolder)
{
    std::vector<SavedUndoFile> files;
    const auto host = paths.toHostPath(keysFolder);
    if (!host)
        return files;
    std::error_code error;
    // The walk stops at the first error, and the files found up to then are still listed.
    for (fs::directory_iterator entry(*host, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        struct stat status {};
        // Hidden names are skipped, and so is any name not ending in ".reg" in any case ("Old.REG"
        // is kept). Anything that stat, which follows links, does not report as a regular file is
        // skipped too.
        if (name.starts_with('.') || !platform::asciiLower(name).ends_with(".reg") ||
            ::stat(entry->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        files.push_back({name, status.st_mtime});
    }
    // The files are ordered oldest first by modification time, and a tie between times goes by
    // name.
    std::sort(files.begin(), files.end(), [](const SavedUndoFile& a, const SavedUndoFile& b) {
        return std::tie(a.modified, a.name) < std::tie(b.modified, b.name);
    });
    return files;
}

} // namespace kestrova::review
