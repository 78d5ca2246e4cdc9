// The help window: one page on the two tools, shown at start until the user asks not to see it
// again, and from the main window's Help at any time.
#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace kestrova::shell {

class ShellApplication;

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(ShellApplication& app);

    // Opened from the main window: no check box, and the button reads Back. Kept for the rest of
    // the run.
    void useBackForm();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void onContinue();

    ShellApplication& m_app;
    QCheckBox* m_doNotShow = nullptr;
    QPushButton* m_continue = nullptr;
};

} // namespace kestrova::shell
