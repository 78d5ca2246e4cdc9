// The small window that asks which Wine prefix to work on, shown before the start window when
// several are found and none was given. A row is chosen by a double click, or by the arrow keys
// and Enter, or with the Open button; Escape or closing the window chooses none.
#pragma once

#include "shell/ChooseMachine.h"

#include <QDialog>

#include <cstddef>
#include <optional>
#include <vector>

class QListWidget;
class QPushButton;

namespace kestrova::shell {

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

} // namespace kestrova::shell
