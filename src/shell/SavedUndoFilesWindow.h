// The saved undo files window: the dates of the undo files filed in the Keys folder (the date list, with
// the file names row for row in the hidden the file list), and the buttons View, Delete, Cancel and
// Restore. It stands in for the main window while it is open.
#pragma once

#include "review/SavedUndoFilesController.h"

#include <QWidget>

#include <array>

class QListWidget;
class QPushButton;

namespace kestrova::shell {

class ShellApplication;

class SavedUndoFilesWindow final : public QWidget, public review::SavedUndoFilesView {
    Q_OBJECT
  public:
    // A window of its own that belongs to the main window.
    SavedUndoFilesWindow(ShellApplication& app, QWidget& owner);

    void showLists(const std::vector<std::string>& dateList, const std::vector<std::string>& fileList) override;
    void removeRow(int row) override;
    void enableViewAndDelete(bool enabled) override;
    void hideWindow() override;
    void showMainWindow() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Without a control box the window goes only through Cancel; a close asked for otherwise
    // does the same, so that the main window comes back.
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void activate();
    void click(review::SavedUndoButton button);

    ShellApplication& m_app;
    QWidget& m_owner;
    QListWidget* m_dateList = nullptr;
    QListWidget* m_fileList = nullptr;
    std::array<QPushButton*, 4> m_buttons{}; // View, Delete, Cancel and Restore
    review::SavedUndoFilesController m_files;
    // A handler of this window runs: the activation that its message boxes cause must not
    // rebuild the lists under it.
    bool m_busy = false;
};

} // namespace kestrova::shell
