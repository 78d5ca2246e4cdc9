/*
 * Builds the report window and hands its clicks and activations to a ReportController, which is
 * made with the snapshot context and this window as its view. The controller answers through
 * setReportName and closeReport. open has the controller load before the window appears, then
 * activates it. Every later activation of the visible window runs the controller's activate again
 * through runGuarded.
 */
#include "shell/ReportWindow.h"

#include "shell/MainWindow.h"
#include "shell/ShellApplication.h"
#include "shell/WidgetHelpers.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kestrova::shell {

ReportWindow::ReportWindow(ShellApplication& app, snapshot::SnapshotContext& context, QWidget* owner)
    : QWidget(owner), m_app(app), m_controller(context, *this)
{
    setObjectName(QStringLiteral("reportWindow"));
    // A title bar with none of the window's own buttons, so the user cannot close the window from
    // its frame.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(app.caption());
    setFixedSize(360, 190);
    buildControls();
    startButtonsOnEnter(this);
    centreOnScreen(this);
}

void ReportWindow::buildControls()
{
    auto* title = makeNamed<QLabel>("title", QStringLiteral("SnapShot"), this);
    title->setGeometry(0, 0, 360, 44);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(serifFont(20.25, true, false));
    setTextColour(title, Qt::white);
    setBackgroundColour(title, Qt::black);

    auto* prompt = makeNamed<QLabel>("prompt", QStringLiteral("Save this report as:"), this);
    prompt->setGeometry(20, 60, 320, 20);
    prompt->setFont(dialogFont(8.25));
    m_name = makeNamed<QLineEdit>("reportName", this);
    m_name->setGeometry(20, 84, 320, 24);
    m_name->setFont(dialogFont(8.25));

    auto* view = makeNamed<QPushButton>("viewButton", QStringLiteral("View"), this);
    auto* exit = makeNamed<QPushButton>("exitButton", QStringLiteral("Exit"), this);
    view->setGeometry(60, 132, 100, 30);
    exit->setGeometry(200, 132, 100, 30);
    for (QPushButton* command : {view, exit}) {
        command->setFont(dialogFont(8.25));
    }
    // Both handlers run guarded: an error becomes a message, and an end request unwinds the
    // handler. Exit passes the name box's text converted with toStdString.
    connect(view, &QPushButton::clicked, this, m_app.guarded([this] { m_controller.viewReport(); }));
    connect(exit, &QPushButton::clicked, this,
            m_app.guarded([this] { m_controller.exit(m_name->text().toStdString()); }));
}

void ReportWindow::open()
{
    // Loaded before show, so the window never appears without what the controller fills in.
    m_controller.load();
    show();
    raise();
    activateWindow();
    // Activated here too: a window manager may keep the focus elsewhere, and the check must run.
    activate();
}

void ReportWindow::activate()
{
    m_app.runGuarded([this] { m_controller.activate(); });
}

void ReportWindow::setReportName(std::string_view name)
{
    m_name->setText(toQString(name));
}

void ReportWindow::closeReport()
{
    hide();
    // When no main window was ever made, there is no entry to disable; showMainWindow then creates
    // the main window.
    if (MainWindow* mainWindow = m_app.mainWindow())
        mainWindow->disableSnapshotEntry();
    m_app.showMainWindow();
}

void ReportWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // ActivationChange comes both when the window gains and when it loses the focus.
    // isActiveWindow keeps only the gain, and isVisible skips a window that is being hidden.
    if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow())
        activate();
}

void ReportWindow::closeEvent(QCloseEvent* event)
{
    // Once the program has ended, the close goes through. Until then it is refused, and Exit stays
    // the only way out.
    if (m_app.hasEnded())
        event->accept();
    else
        event->ignore();
}

} // namespace kestrova::shell
