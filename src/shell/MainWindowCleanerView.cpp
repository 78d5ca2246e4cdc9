#include "shell/MainWindowCleanerView.h"

#include "shell/Form3.h"
#include "shell/Form8.h"
#include "shell/ShellApplication.h"

#include <QGuiApplication>

namespace kestrova::shell {

MainWindowCleanerView::MainWindowCleanerView(ShellApplication& app, Form3& window) : m_app(app), m_window(window) {}

MainWindowCleanerView::~MainWindowCleanerView()
{
    setBusy(false);
    setHourglass(false);
    if (m_showMe)
        setShowMe(false);
}

void MainWindowCleanerView::showProgress(std::string_view text)
{
    m_window.setDescription(text);
}

void MainWindowCleanerView::showRegistrationNote(bool visible)
{
    showNote("Label9", visible);
}

void MainWindowCleanerView::showPleaseWait(bool visible)
{
    showNote("Label10", visible);
}

void MainWindowCleanerView::showMonthlyAdvice(bool visible)
{
    showNote("Label11", visible);
}

void MainWindowCleanerView::showNote(const char* name, bool visible)
{
    if (auto* note = m_window.findChild<QWidget*>(QString::fromLatin1(name)))
        note->setVisible(visible);
}

void MainWindowCleanerView::setBusy(bool busy)
{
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
    if (hourglass == m_hourglass)
        return;
    m_hourglass = hourglass;
    if (hourglass)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void MainWindowCleanerView::setShowMe(bool showMe)
{
    m_showMe = showMe;
    m_app.mainWindowState().ShowMe = showMe;
}

cleaner::QuotedPathAnswer MainWindowCleanerView::askAboutQuotedPath(std::string_view value,
                                                                    std::string_view command2Caption)
{
    return m_window.quotedPathDialog().ask(value, command2Caption);
}

} // namespace kestrova::shell
