// The main window: the panel of tool labels with the description line under it that follows
// the pointer, the cleaner's options, and the exception-list buttons. Closing it ends the program.
#pragma once

#include "cleaner/CleaningPhase.h"
#include "shell/ShellState.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class QLabel;
class QPushButton;

namespace kestrova::shell {

class ClickableLabel;
class StartupEntryDialog;
class QuotedPathDialog;
class ExceptionKindDialog;
class ShellApplication;

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(ShellApplication& app);

    // The public variables other tools read and set while they run.
    MainWindowState& state();
    // The description line, set by a tool while descriptionInUse keeps the pointer away from it; a
    // carriage return breaks the line.
    void setDescription(std::string_view text);
    const QLabel& descriptionLine() const { return *m_description; }
    // Once a snapshot's report is done with, no other snapshot is taken in this run of the program.
    void disableSnapshotEntry();
    // While a cleaning run lasts, the window takes no other command: the tool labels and the
    // exception buttons are disabled. Enabled again, each entry point is as it would be without
    // the run (no second snapshot, saved snapshots only when there are some).
    void setEntryPointsEnabled(bool enabled);

    // The dialogs that the cleaner's tools wait for: the quoted-path dialog and the key-kind chooser.
    QuotedPathDialog& quotedPathDialog() { return *m_quotedPathDialog; }
    ExceptionKindDialog& keyKindChooser() { return *m_keyKindChooser; }

    using CleaningPhasesSource = std::function<std::vector<std::unique_ptr<cleaner::CleaningPhase>>()>;
    // The phases of the next cleaning runs instead of the standard ones (tests).
    void useCleaningPhases(CleaningPhasesSource phases) { m_cleaningPhases = std::move(phases); }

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
    QLabel* m_panel = nullptr;
    QLabel* m_description = nullptr;
    std::array<ClickableLabel*, 9> m_tools{};
    std::array<QPushButton*, 2> m_exceptionButtons{};
    QLabel* m_registrationNote = nullptr;
    StartupEntryDialog* m_startupDialog = nullptr;
    QuotedPathDialog* m_quotedPathDialog = nullptr;
    ExceptionKindDialog* m_keyKindChooser = nullptr;
    bool m_startupEditorRuns = false;
    bool m_entryPointsEnabled = true;
    bool m_snapshotEntryClosed = false;
    CleaningPhasesSource m_cleaningPhases;
};

} // namespace kestrova::shell
