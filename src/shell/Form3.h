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
class ShellApplication;

class Form3 : public QWidget {
    Q_OBJECT
  public:
    explicit Form3(ShellApplication& app);

    // The public variables other tools read and set while they run.
    MainWindowState& state();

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
    void onHelp();
    void onExit();

    ShellApplication& m_app;
    QLabel* m_panel = nullptr;       // Label3
    QLabel* m_description = nullptr; // Label2
    std::array<ClickableLabel*, 9> m_tools{};
    QLabel* m_registrationNote = nullptr; // Label11
};

} // namespace kestrova::shell
