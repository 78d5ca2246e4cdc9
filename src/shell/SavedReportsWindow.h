// The saved reports window: the list of the reports filed in the Reports folder and the three
// action labels on their panel, which light up under the pointer; the saved reports controller
// decides.
#pragma once

#include "snapshot/SavedReportsController.h"
#include "snapshot/SnapshotContext.h"

#include <QWidget>

#include <array>

class QLabel;
class QListWidget;

namespace kestrova::shell {

class ClickableLabel;
class ShellApplication;

class SavedReportsWindow final : public QWidget, public snapshot::SavedReportsView {
    Q_OBJECT
  public:
    // A window of its own that belongs to the main window.
    SavedReportsWindow(ShellApplication& app, snapshot::SnapshotContext context, QWidget* owner);

    // Shows the window and activates it, which reads the Reports folder again.
    void open();

    void showReports(const std::vector<std::string>& names) override;
    void showHighlight(const snapshot::ActionHighlight& highlight) override;
    void hideWindow() override;
    void showMainWindow() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Without a control box the window goes by "Back" only.
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void activate();
    std::string selected() const;

    ShellApplication& m_app;
    snapshot::SnapshotContext m_context;
    snapshot::SavedReportsController m_controller{m_context, *this};
    QListWidget* m_list = nullptr;
    QLabel* m_panel = nullptr;
    std::array<ClickableLabel*, 3> m_actions{}; // in the order of ReportAction
};

// The main window's "View saved snapshots": the saved reports window in its place.
void openSavedReportsWindow(ShellApplication& app, QWidget& mainWindow);

} // namespace kestrova::shell
