// The startup editor's decision dialog: the instructions, the entry's data to keep, edit or remove,
// and the buttons "Save entry" and "Delete entry". It stays beside the main window without being
// modal, names the key and value in a line of its own, and passes them on to the main window's
// description line.
#pragma once

#include "startup/StartupEditorView.h"

#include <QWidget>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrova::shell {

class MainWindow;
class ShellApplication;

class StartupEntryDialog final : public QWidget, public startup::StartupEditorView {
    Q_OBJECT
  public:
    // A window of its own that belongs to the main window: it goes with it.
    StartupEntryDialog(ShellApplication& app, MainWindow& owner);

    void showDialog() override;
    void hideDialog() noexcept override;
    void setInstructions(std::string_view text) override;
    void setEntryText(std::string_view text) override;
    std::string entryText() const override;
    int waitForChoice() override;
    void setDescription(std::string_view text) override;
    void setDescriptionInUse(bool on) noexcept override;

  signals:
    // The dialog has begun to wait for one of its buttons.
    void waitingForChoice();
    // A button was clicked: the wait is over.
    void choiceMade();

  protected:
    // Without a control box the dialog cannot be closed: it goes when the editor is done.
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void choose(int choice);

    ShellApplication& m_app;
    MainWindow& m_owner;
    QLabel* m_instructions = nullptr;
    QLabel* m_subject = nullptr;
    QLineEdit* m_entry = nullptr;
    std::string m_shownEntry; // the entry's data exactly as given, while the user leaves it
    int m_choice = startup::ChoiceWaiting;
};

} // namespace kestrova::shell
