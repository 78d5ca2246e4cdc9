/*
 * Builds the saved reports window and hands its list selection, its three clickable action labels
 * and its pointer movements to the SavedReportsController. The controller decides and answers
 * through showReports, showHighlight, hideWindow and showMainWindow. Each report name is kept byte
 * for byte in its list item's user data, so the controller gets back exactly the name it listed.
 * openSavedReportsWindow makes the window once per main window, and only after a snapshot context
 * could be built; otherwise it shows the context's error.
 */
#include "shell/SavedReportsWindow.h"

#include "shell/ClickableLabel.h"
#include "shell/PointerTracking.h"
#include "shell/SnapshotWindow.h"
#include "shell/ShellApplication.h"
#include "shell/WidgetHelpers.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>

namespace kestrova::shell {

using snapshot::ActionHighlight;
using snapshot::PointerPlace;
using snapshot::ReportAction;

namespace {

// Parallel to Actions: index i holds the object name of the label for Actions[i]. The captions and
// m_actions in buildControls follow the same order, so reordering one means reordering all.
constexpr const char* ActionNames[] = {"viewAction", "deleteAction", "backAction"};
constexpr ReportAction Actions[] = {ReportAction::View, ReportAction::Delete, ReportAction::Back};

// Maps the object name of the control under the pointer to a place. "deleteAction" gives
// Kind::Action with ReportAction::Delete, and "actionPanel" gives Kind::Panel. Any other name,
// such as the list or the prompt, gives a default place.
PointerPlace placeOf(const QString& control)
{
    for (std::size_t i = 0; i < std::size(Actions); ++i) {
        if (control == QLatin1String(ActionNames[i]))
            return {PointerPlace::Kind::Action, Actions[i]};
    }
    if (control == QLatin1String("actionPanel"))
        return {PointerPlace::Kind::Panel};
    return {};
}

} // namespace

SavedReportsWindow::SavedReportsWindow(ShellApplication& app, snapshot::SnapshotContext context, QWidget* owner)
    : QWidget(owner), m_app(app), m_context(std::move(context))
{
    setObjectName(QStringLiteral("savedReportsWindow"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(app.caption());
    setFixedSize(420, 330);
    buildControls();
    trackPointer(this);
    // A default highlight gives the panel and the labels their colours before the pointer first
    // moves.
    showHighlight({});
    centreOnScreen(this);
}

void SavedReportsWindow::buildControls()
{
    auto* prompt = makeNamed<QLabel>("prompt", QStringLiteral("Select a change file that SnapShot saved"), this);
    prompt->setGeometry(20, 12, 380, 22);
    prompt->setFont(dialogFont(9.75, true));
    m_list = makeNamed<QListWidget>("reportList", this);
    m_list->setGeometry(20, 40, 380, 200);
    m_list->setFont(dialogFont(8.25));

    m_panel = makeNamed<QLabel>("actionPanel", this);
    m_panel->setGeometry(20, 254, 380, 56);
    m_panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    const char* const captions[] = {"View", "Delete", "Back"};
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        auto* action = makeNamed<ClickableLabel>(ActionNames[i], QString::fromUtf8(captions[i]), this);
        // The labels start at x = 30, 152 and 274, each 116 wide. The last one ends at 390, inside
        // the panel, which spans 20 to 400.
        action->setGeometry(30 + static_cast<int>(i) * 122, 266, 116, 32);
        action->setAlignment(Qt::AlignCenter);
        action->setFont(dialogFont(12));
        action->setCursor(Qt::PointingHandCursor);
        m_actions[i] = action;
    }
    connect(m_actions[0], &ClickableLabel::clicked, this,
            m_app.guarded([this] { m_controller.viewReport(selected()); }));
    connect(m_actions[1], &ClickableLabel::clicked, this,
            m_app.guarded([this] { m_controller.deleteReport(selected()); }));
    connect(m_actions[2], &ClickableLabel::clicked, this, m_app.guarded([this] { m_controller.back(); }));
    // Escape runs the same guarded back handler as the Back label.
    onEscape(this, *m_actions[2], m_app.guarded([this] { m_controller.back(); }));
}

void SavedReportsWindow::open()
{
    show();
    raise();
    activateWindow();
    // Activated here too: a window manager may keep the focus elsewhere, and the folder must be read.
    activate();
}

void SavedReportsWindow::activate()
{
    m_app.runGuarded([this] { m_controller.activate(); });
}

// The name as the folder gives it, which need not survive the way through the list's text.
std::string SavedReportsWindow::selected() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // No current item, or a current item that is not selected, gives an empty name, which the
    // controller receives as it is.
    if (!item || !item->isSelected())
        return {};
    return item->data(Qt::UserRole).toByteArray().toStdString();
}

void SavedReportsWindow::showReports(const std::vector<std::string>& names)
{
    // The list is rebuilt in the order given; clear deletes the old items.
    m_list->clear();
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(toQString(name), m_list);
        item->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
}

void SavedReportsWindow::showHighlight(const ActionHighlight& highlight)
{
    // The panel is light cyan or black depending on panelLit.
    setBackgroundColour(m_panel, toQColor(highlight.panelLit ? LightCyan : Black));
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        QFont font = m_actions[i]->font();
        // Only the label whose action equals boldAction turns bold. If boldAction matches none of
        // the three, all are plain.
        font.setBold(highlight.boldAction == Actions[i]);
        m_actions[i]->setFont(font);
        setTextColour(m_actions[i], toQColor(highlight.labelsBlack ? Black : DarkRed));
    }
}

void SavedReportsWindow::hideWindow()
{
    hide();
}

void SavedReportsWindow::showMainWindow()
{
    m_app.showMainWindow();
}

bool SavedReportsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (const auto control = pointerTarget(this, watched, event))
        m_app.runGuarded([this, place = placeOf(*control)] { m_controller.pointerMoved(place); });
    return QWidget::eventFilter(watched, event);
}

void SavedReportsWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow())
        activate();
}

void SavedReportsWindow::closeEvent(QCloseEvent* event)
{
    if (m_app.hasEnded())
        event->accept();
    else
        event->ignore();
}

void openSavedReportsWindow(ShellApplication& app, QWidget& mainWindow)
{
    // An empty name with direct children only matches any SavedReportsWindow right under the main
    // window, so only one is ever made.
    auto* window = mainWindow.findChild<SavedReportsWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        auto context = snapshotContext(app);
        // The error is shown before anything is hidden, so the main window stays up.
        if (!context) {
            app.ui().ask(context.error().describe(), system::Buttons::Ok);
            return;
        }
        window = new SavedReportsWindow(app, std::move(context).value(), &mainWindow);
    }
    // The main window is hidden first, so that the saved reports window takes its place.
    mainWindow.hide();
    window->open();
}

} // namespace kestrova::shell
