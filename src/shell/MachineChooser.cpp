/*
 * A dialog that lists the given rows with their tooltips and preselects one when its index is in
 * range. chooseMachine runs it modally and returns the current row only if the dialog was
 * accepted. The Open button is enabled only while a row is current, and chosenRow checks for a
 * current row again whichever way the dialog was accepted.
 */
#include "shell/MachineChooser.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova::shell {

MachineChooser::MachineChooser(const std::vector<ChooserRow>& rows, std::size_t preselected, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this)), m_open(nullptr)
{
    setWindowTitle(tr("NT Kestrova - Choose a Wine prefix"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Several Wine prefixes were found. Which one should NT Kestrova work on?"), this));
    for (const ChooserRow& row : rows) {
        auto* item = new QListWidgetItem(QString::fromStdString(row.text), m_list);
        item->setToolTip(QString::fromStdString(row.tooltip));
    }
    // An index at or past rows.size() leaves no row current, so Open starts disabled.
    if (preselected < rows.size())
        m_list->setCurrentRow(static_cast<int>(preselected));
    layout->addWidget(m_list);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    m_open = buttons->button(QDialogButtonBox::Open);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter on the list opens the current row, as a double click does.
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    // currentRow reports -1 when no row is current, which disables Open.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_open->setEnabled(row >= 0); });
    m_open->setEnabled(m_list->currentRow() >= 0);
    m_list->setFocus();
    resize(640, 320);
}

std::optional<std::size_t> MachineChooser::chosenRow() const
{
    // A rejected or closed dialog, or one accepted with no current row, gives no choice.
    if (result() != QDialog::Accepted || m_list->currentRow() < 0)
        return std::nullopt;
    return static_cast<std::size_t>(m_list->currentRow());
}

std::optional<std::size_t> chooseMachine(const std::vector<ChooserRow>& rows, std::size_t preselected)
{
    MachineChooser chooser(rows, preselected);
    chooser.exec();
    return chooser.chosenRow();
}

} // namespace kestrova::shell
