#include "shell/DialogWait.h"

#include "shell/ShellApplication.h"

#include <QWidget>

namespace kestrova::shell {

namespace {

// Short enough for the dialog to answer promptly, long enough to leave the processor idle.
constexpr int PauseMilliseconds = 100;

// Hides the dialog however the wait ends: a dialog left on screen by an unwound handler would
// wait for an answer nobody asks for any more.
class HiddenAfterwards {
  public:
    explicit HiddenAfterwards(QWidget& dialog) : m_dialog(dialog) {}
    ~HiddenAfterwards() { m_dialog.hide(); }
    HiddenAfterwards(const HiddenAfterwards&) = delete;
    HiddenAfterwards& operator=(const HiddenAfterwards&) = delete;

  private:
    QWidget& m_dialog;
};

} // namespace

void waitWhileShown(ShellApplication& app, QWidget& dialog)
{
    const HiddenAfterwards hidden(dialog);
    while (dialog.isVisible()) {
        app.ui().Yield();
        if (!dialog.isVisible())
            break;
        app.clock().sleepMilliseconds(PauseMilliseconds);
    }
}

} // namespace kestrova::shell
