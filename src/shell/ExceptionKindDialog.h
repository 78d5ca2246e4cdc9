// The key-kind chooser of "Add Registry Keys not to read": which kind of key the user is about
// to name. Only its OK button takes it away, and it is only hidden, so the last choice stays
// selected for the next use.
#pragma once

#include "cleaner/ExceptionEntry.h"

#include <QWidget>

class QButtonGroup;

namespace kestrova::shell {

class ShellApplication;

class ExceptionKindDialog final : public QWidget {
    Q_OBJECT
  public:
    // A window of its own that belongs to the owner (the main window) and is centred on it.
    ExceptionKindDialog(ShellApplication& app, QWidget& owner);

    // Shows the chooser and waits, yielding, until OK hides it.
    cleaner::ExceptionKeyKind chooseKind();

  signals:
    // The chooser is on screen and the handler has begun to wait for OK.
    void waitingForChoice();

  protected:
    // No control menu: OK is the only way out.
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    cleaner::ExceptionKeyKind selectedKind() const;

    ShellApplication& m_app;
    QWidget& m_owner;
    QButtonGroup* m_kinds = nullptr; // the four kinds' option buttons, their ids the kinds
};

} // namespace kestrova::shell
