// The start window: the program's title, what it does, its version and advice, and the two
// picture buttons Exit and Continue that appear under the pointer.
#pragma once

#include <QWidget>

#include <string>

class QLabel;
class QPushButton;

namespace kestrova::shell {

class ClickableLabel;
class ShellApplication;

class StartWindow : public QWidget {
    Q_OBJECT
  public:
    explicit StartWindow(ShellApplication& app);

    void setVersionText(const std::string& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildTitle();
    void buildButtons();
    void onContinue();
    void onExit();

    ShellApplication& m_app;
    QLabel* m_version = nullptr;
    QPushButton* m_exitButton = nullptr;
    QPushButton* m_continueButton = nullptr;
    ClickableLabel* m_continueCaption = nullptr;
};

} // namespace kestrova::shell
