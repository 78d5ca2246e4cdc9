// The snapshot window: shows what the snapshot controller decides and hands it the clicks. It
// lives beside the main window, which it replaces while it shows, and opens the report window
// at the end of a comparison that found changes.
#pragma once

#include "platform/Result.h"
#include "snapshot/SnapshotContext.h"
#include "snapshot/SnapshotController.h"
#include "snapshot/SnapshotWindowView.h"

#include <QWidget>

#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kestrova::shell {

class ReportWindow;
class ShellApplication;

class SnapshotWindow final : public QWidget, public snapshot::SnapshotWindowView {
    Q_OBJECT
  public:
    // A window of its own that belongs to the main window.
    SnapshotWindow(ShellApplication& app, snapshot::SnapshotContext context, QWidget* owner);

    // Each opening starts afresh: a new controller decides at its load what the window offers.
    void open();

    using QWidget::show;
    void show(const snapshot::SnapshotWindowState& state) override;
    void openReport() override;

    // The report window, once a comparison opened it.
    ReportWindow* reportWindow() const { return m_report; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void buildCounters();
    void onScope(int index);
    void answer(const platform::Status& clicked);

    ShellApplication& m_app;
    snapshot::SnapshotContext m_context;
    std::unique_ptr<snapshot::SnapshotController> m_controller;
    ReportWindow* m_report = nullptr;

    QLabel* m_activity = nullptr;
    QGroupBox* m_scopeFrame = nullptr;
    std::array<QRadioButton*, 3> m_scopes{};
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_finishLater = nullptr;
    QPushButton* m_goBack = nullptr;
    QLabel* m_currentFile = nullptr;
    QLabel* m_countLine = nullptr;
    QLabel* m_countCaption = nullptr;
    QLabel* m_count = nullptr;
    std::array<QLabel*, 6> m_changeCounters{}; // captions and counts of the deleted, modified and added files
};

// The snapshot's context for the program's windows; an error when the machine has no drive for
// the application folder.
platform::Result<snapshot::SnapshotContext> snapshotContext(ShellApplication& app);

// The main window's "Take a snapshot of your file system": the snapshot window in its place.
void openSnapshotWindow(ShellApplication& app, QWidget& mainWindow);

} // namespace kestrova::shell
