/*
 * Passes a cleaning run's requests from the cleaner to the main window. Notes are found in the
 * window by object name. The busy state toggles the entry points and the hourglass, and the
 * description-line flag is mirrored into the application's shared main window state. Busy,
 * hourglass and description flags are each remembered, so the destructor undoes only what is still
 * set.
 */
#include "shell/MainWindowCleanerView.h"

#include "shell/MainWindow.h"
#include "shell/QuotedPathDialog.h"
#include "shell/ShellApplication.h"

#include <QGuiApplication>

namespace kestrova::shell {

MainWindowCleanerView::MainWindowCleanerView(ShellApplication& app, MainWindow& window) : m_app(app), m_window(window) {}

MainWindowCleanerView::~MainWindowCleanerView()
{
    // setBusy(false) already restores the pointer after a busy run. The following
    // setHourglass(false) covers an hourglass that was set on its own, and its guard turns a
    // second restore into a no-op.
    setBusy(false);
    setHourglass(false);
    // The line is released only when this view had claimed it, so a flag set by anyone else is
    // left alone.
    if (m_showMe)
        setDescriptionInUse(false);
}

void MainWindowCleanerView::showProgress(std::string_view text)
{
    m_window.setDescription(text);
}

void MainWindowCleanerView::showRegistrationNote(bool visible)
{
    showNote("damagedDllNote", visible);
}

void MainWindowCleanerView::showPleaseWait(bool visible)
{
    showNote("pleaseWait", visible);
}

void MainWindowCleanerView::showMonthlyAdvice(bool visible)
{
    showNote("registrationAdvice", visible);
}

void MainWindowCleanerView::showNote(const char* name, bool visible)
{
    // A note that the window does not have is ignored without error.
    if (auto* note = m_window.findChild<QWidget*>(QString::fromLatin1(name)))
        note->setVisible(visible);
}

void MainWindowCleanerView::setBusy(bool busy)
{
    // A repeated call with the same value changes nothing, so the entry points and pointer are not
    // toggled twice.
    if (busy == m_busy)
        return;
    m_busy = busy;
    m_window.setEntryPointsEnabled(!busy);
    setHourglass(busy);
}

// The pointer of the whole program, as the run's windows and message boxes share it. Qt stacks
// override pointers: each one set is restored exactly once.
void MainWindowCleanerView::setHourglass(bool hourglass)
{
    // The guard keeps set and restore paired: two calls with true push one override, and a single
    // false pops it.
    if (hourglass == m_hourglass)
        return;
    m_hourglass = hourglass;
    if (hourglass)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void MainWindowCleanerView::setDescriptionInUse(bool showMe)
{
    m_showMe = showMe;
    m_app.mainWindowState().descriptionInUse = showMe;
}

cleaner::QuotedPathAnswer MainWindowCleanerView::askAboutQuotedPath(std::string_view value,
                                                                    std::string_view exceptionButtonCaption)
{
    return m_window.quotedPathDialog().ask(value, exceptionButtonCaption);
}

} // namespace kestrova::shell
