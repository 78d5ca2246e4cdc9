/*
 * Builds the saved undo files window over a SavedUndoFilesController. The controller receives
 * activations and button clicks, the clicks with the date list's current row, and answers through
 * showLists, removeRow, enableViewAndDelete, hideWindow and showMainWindow. The visible date list
 * and the hidden file list share one place and are kept row for row. m_busy drops an activation
 * that arrives while a handler of this window runs. Showing the window centres it on the main
 * window and activates it.
 */
#include "shell/SavedUndoFilesWindow.h"

#include "shell/ReviewTools.h"
#include "shell/ShellApplication.h"
#include "shell/WidgetHelpers.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>

namespace kestrova::shell {

using review::SavedUndoButton;

SavedUndoFilesWindow::SavedUndoFilesWindow(ShellApplication& app, QWidget& owner)
    : QWidget(&owner), m_app(app), m_owner(owner), m_files(reviewContext(app), *this)
{
    setObjectName(QStringLiteral("savedUndoFilesWindow"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(app.caption());
    setFixedSize(372, 300);
    buildControls();
    startButtonsOnEnter(this);
    // Escape clicks Cancel, the third button in SavedUndoButton order.
    clickOnEscape(this, m_buttons[static_cast<std::size_t>(SavedUndoButton::Cancel)]);
}

void SavedUndoFilesWindow::buildControls()
{
    m_dateList = makeNamed<QListWidget>("dateList", this);
    m_dateList->setGeometry(12, 12, 348, 226);
    m_dateList->setFont(dialogFont(8.25));
    m_fileList = makeNamed<QListWidget>("fileList", this);
    // Same geometry as the date list but never shown; it only keeps the file names aligned with
    // the dates.
    m_fileList->setGeometry(12, 12, 348, 226);
    m_fileList->hide();

    // In the order of SavedUndoButton.
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"viewButton", "View"}, {"deleteButton", "Delete"}, {"cancelButton", "Cancel"},
                   {"restoreButton", "Restore"}};
    for (std::size_t index = 0; index < m_buttons.size(); ++index) {
        auto* button =
            makeNamed<QPushButton>(buttons[index].name, QString::fromLatin1(buttons[index].caption), this);
        // The buttons start at x = 12, 100, 188 and 276, each 80 wide. The last ends at 356,
        // inside the window's width of 372.
        button->setGeometry(12 + static_cast<int>(index) * 88, 252, 80, 32);
        button->setFont(dialogFont(8.25));
        // Casting the index works only while the buttons array above follows SavedUndoButton's
        // order.
        const auto which = static_cast<SavedUndoButton>(index);
        connect(button, &QPushButton::clicked, this, m_app.guarded([this, which] { click(which); }));
        m_buttons[index] = button;
    }
}

void SavedUndoFilesWindow::activate()
{
    // A nested activation, such as one caused by the controller's message box, is dropped.
    if (m_busy)
        return;
    // The rollback resets m_busy even when the controller's activate throws.
    const QScopedValueRollback busy(m_busy, true);
    m_files.activate();
}

void SavedUndoFilesWindow::click(SavedUndoButton button)
{
    const QScopedValueRollback busy(m_busy, true);
    // currentRow is -1 when no date is current; the controller receives that as is.
    m_files.click(button, m_dateList->currentRow());
}

void SavedUndoFilesWindow::showLists(const std::vector<std::string>& dateList, const std::vector<std::string>& fileList)
{
    m_dateList->clear();
    m_fileList->clear();
    for (const auto& row : dateList)
        m_dateList->addItem(toQString(row));
    for (const auto& row : fileList)
        m_fileList->addItem(toQString(row));
}

void SavedUndoFilesWindow::removeRow(int row)
{
    delete m_dateList->takeItem(row);
    // The same row leaves both lists, so the dates and file names stay aligned.
    delete m_fileList->takeItem(row);
}

void SavedUndoFilesWindow::enableViewAndDelete(bool enabled)
{
    m_buttons[static_cast<std::size_t>(SavedUndoButton::View)]->setEnabled(enabled);
    m_buttons[static_cast<std::size_t>(SavedUndoButton::Delete)]->setEnabled(enabled);
}

void SavedUndoFilesWindow::hideWindow()
{
    hide();
}

void SavedUndoFilesWindow::showMainWindow()
{
    m_app.showMainWindow();
}

void SavedUndoFilesWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QRect frame = frameGeometry();
    // Centred on the main window's frame, which the window stands in for.
    frame.moveCenter(m_owner.frameGeometry().center());
    move(frame.topLeft());
    m_app.runGuarded([this] { activate(); });
}

void SavedUndoFilesWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Each gain of focus runs activate again, which does nothing while a handler is busy.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_app.runGuarded([this] { activate(); });
}

void SavedUndoFilesWindow::closeEvent(QCloseEvent* event)
{
    // The end of the program closes every window: this one goes with the main window then.
    if (m_app.hasEnded()) {
        event->accept();
        return;
    }
    event->ignore();
    // A close asked for some other way is treated as Cancel with no row (-1), so the controller
    // brings the main window back.
    m_app.runGuarded([this] { m_files.click(SavedUndoButton::Cancel, -1); });
}

} // namespace kestrova::shell
