// The saved undo files window's controller: the undo files filed in the Keys
// folder, listed by their dates, to view in Notepad, delete, or restore into the registry
// through the registry editor.
//
// Two lists run in step, row for row: the date list (shown) holds the dates, the file list (hidden) the file
// names. Rows 0 and 1 are headings ("This list reflects the dates of saved files" and an empty
// row; empty in the file list); the buttons act only on the rows from 2 on. Without saved files the date list
// holds the single row "No saved reg files to view" and the file list nothing.
#pragma once

#include "review/ReviewContext.h"

#include <ctime>
#include <string>
#include <vector>

namespace kestrova::review {

// The buttons View, Delete, Cancel and Restore.
enum class SavedUndoButton { View = 0, Delete = 1, Cancel = 2, Restore = 3 };

// Rows of the lists before the first file's row.
inline constexpr int HeadingRows = 2;

class SavedUndoFilesView {
  public:
    virtual ~SavedUndoFilesView() = default;
    virtual void showLists(const std::vector<std::string>& dateList, const std::vector<std::string>& fileList) = 0;
    // Removes one row from both lists.
    virtual void removeRow(int row) = 0;
    // "View" and "Delete"; "Cancel" and "Restore" are always enabled.
    virtual void enableViewAndDelete(bool enabled) = 0;
    virtual void hideWindow() = 0;
    virtual void showMainWindow() = 0;
};

class SavedUndoFilesController {
  public:
    SavedUndoFilesController(ReviewContext context, SavedUndoFilesView& view);

    // Activation of the window: both lists rebuilt from the Keys folder.
    void activate();
    // A button, with the selected row of the date list (-1 when none is).
    void click(SavedUndoButton button, int selectedRow);

    const std::vector<std::string>& dateList() const { return m_dateList; }
    const std::vector<std::string>& fileList() const { return m_fileList; }

  private:
    // The row's file name, or nothing for a heading row, no row, or the empty folder's row.
    const std::string* fileOfRow(int row) const;
    std::string keysFile(const std::string& name) const;
    void view(const std::string& name);
    void remove(int row);
    void restore(int row);
    bool systemProgramFound(std::string_view program);

    ReviewContext m_context;
    SavedUndoFilesView& m_view;
    std::vector<std::string> m_dateList;
    std::vector<std::string> m_fileList;
};

struct SavedUndoFile {
    std::string name; // without the folder
    std::time_t modified = 0;
};

// The files of the Keys folder whose names end in ".reg" (letter case aside), oldest first (by
// name within one second). Hidden files (the platform hides names that start with a dot) are
// left out. A missing folder has none.
std::vector<SavedUndoFile> listSavedUndoFiles(const platform::PathResolver& paths, std::string_view keysFolder);

} // namespace kestrova::review
