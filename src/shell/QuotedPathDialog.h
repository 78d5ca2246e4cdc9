// The quoted-path dialog: a server or program value that begins with a quotation mark, shown for
// the user to repair ("Save editing and continue") or to pass over ("Add to exception list and
// continue"). It stays beside the main window without being modal while the run waits for it.
#pragma once

#include "cleaner/CleanerView.h"

#include <QWidget>

#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrova::shell {

class ShellApplication;

class QuotedPathDialog final : public QWidget {
    Q_OBJECT
  public:
    // A window of its own that belongs to the owner (the main window). It names the key that the
    // owner's description line names, and stands clear of that line.
    QuotedPathDialog(ShellApplication& app, QWidget& owner, const QLabel& descriptionLine);

    // Shows the value in its line with the exception button captioned exceptionButtonCaption and
    // waits, yielding, until a button hides the dialog. Returns that button and the line as it then
    // stands.
    cleaner::QuotedPathAnswer ask(std::string_view value, std::string_view exceptionButtonCaption);

  signals:
    // The dialog is on screen and the run has begun to wait for a button.
    void waitingForAnswer();

  protected:
    // Without a control box the dialog cannot be closed: only its buttons end the wait.
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void press(cleaner::QuotedPathButton button);
    std::string text() const;

    ShellApplication& m_app;
    QWidget& m_owner;
    const QLabel& m_descriptionLine;
    QLabel* m_subject = nullptr;
    QLineEdit* m_text = nullptr;
    QPushButton* m_exception = nullptr;
    std::string m_shownValue; // the line's data exactly as given, while the user leaves it
    std::optional<cleaner::QuotedPathButton> m_pressed;
};

} // namespace kestrova::shell
