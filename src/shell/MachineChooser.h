// The small window that asks which Wine prefix to work on, shown before the start window when
// several are found and none was given. A row is chosen by a double click, or by the arrow keys
// and Enter, or with the Open button; Escape or closing the window chooses none.
#pragma once

#include <QDialog>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace kestrova::shell {

struct ChooserRow {
    std::string text;    // what the row says: the kind, the name, the path
    std::string tooltip; // more about the prefix (architecture, size, wineserver)
};

class MachineChooser final : public QDialog {
    Q_OBJECT

  public:
    MachineChooser(const std::vector<ChooserRow>& rows, std::size_t preselected, QWidget* parent = nullptr);

    // The row chosen, once the window was accepted.
    std::optional<std::size_t> chosenRow() const;

    QListWidget* list() const { return m_list; }
    QPushButton* openButton() const { return m_open; }

  private:
    QListWidget* m_list;
    QPushButton* m_open;
};

// Shows the chooser and waits for the answer; a QApplication must exist.
std::optional<std::size_t> chooseMachine(const std::vector<ChooserRow>& rows, std::size_t preselected);

// Creates the program's QApplication unless one exists, for windows shown before runWindows;
// runWindows then uses it.
class ApplicationScope {
  public:
    ApplicationScope();
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;

  private:
    // QApplication keeps references to its arguments for its whole life.
    int m_argc = 1;
    char m_programName[9] = "kestrova";
    char* m_argv[2] = {m_programName, nullptr};
    class QApplication* m_created = nullptr;
};

} // namespace kestrova::shell
