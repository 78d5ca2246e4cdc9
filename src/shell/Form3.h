// The main window: the panel of tool labels with the description line under it that follows
// the pointer, the cleaner's options, and the exception-list buttons. Closing it ends the program.
#pragma once

#include "shell/ShellState.h"

#include <QWidget>

#include <array>
#include <string_view>

class QCheckBox;
class QLabel;

namespace kestrova::shell {

class ClickableLabel;
class Form6;
class ShellApplication;

class Form3 : public QWidget {
    Q_OBJECT
  public:
    explicit Form3(ShellApplication& app);

    // The public variables other tools read and set while they run.
    MainWindowState& state();
    // The description line (Label2), set by a tool while ShowMe keeps the pointer away from it;
    // a carriage return breaks the line.
    void setDescription(std::string_view text);
    // Once a snapshot's report is done with, no other snapshot is taken in this run of the program.
    void disableSnapshotEntry();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildHeading();
    void buildPanel();
    void buildDescription();
    void buildOptions();
    ClickableLabel* tool(std::string_view name) const;
    void applyPointerLook(const QString& control);
    void activate();
    void onStartupGroup();
    void onHelp();
    void onExit();

    ShellApplication& m_app;
    QLabel* m_panel = nullptr;       // Label3
    QLabel* m_description = nullptr; // Label2
    std::array<ClickableLabel*, 9> m_tools{};
    QLabel* m_registrationNote = nullptr; // Label11
    Form6* m_startupDialog = nullptr;
    bool m_startupEditorRuns = false;
};

} // namespace kestrova::shell
