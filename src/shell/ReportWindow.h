// The report window: after a comparison that found changes, the report's name box and the
// buttons to view the report and to file it away; the report controller decides.
#pragma once

#include "snapshot/ReportController.h"
#include "snapshot/SnapshotContext.h"

#include <QWidget>

class QLineEdit;

namespace kestrova::shell {

class ShellApplication;

class ReportWindow final : public QWidget, public snapshot::ReportWindowView {
    Q_OBJECT
  public:
    // The context is the snapshot window's, which owns this window and outlives it.
    ReportWindow(ShellApplication& app, snapshot::SnapshotContext& context, QWidget* owner);

    // Loads the window, shows it and activates it.
    void open();

    void setReportName(std::string_view name) override;
    void closeReport() override;

  protected:
    void changeEvent(QEvent* event) override;
    // Without a control box the window goes by "Exit" only.
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void activate();

    ShellApplication& m_app;
    snapshot::ReportController m_controller;
    QLineEdit* m_name = nullptr;
};

} // namespace kestrova::shell
