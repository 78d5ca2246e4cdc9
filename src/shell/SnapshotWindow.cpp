/*
 * Builds the window's fixed controls once, then copies each SnapshotWindowState that the
 * controller passes to show() onto them, and sends every click back to the controller through the
 * application's guard. open() must run before any click or close, because it makes the controller,
 * and each opening makes a new one. openSnapshotWindow keeps one window per main window and hides
 * the main window while this one shows. Closing unloads the controller and brings the main window
 * back.
 */
#include "shell/SnapshotWindow.h"

#include "shell/ApplicationFolder.h"
#include "shell/ReportWindow.h"
#include "shell/Launcher.h"
#include "shell/ShellApplication.h"
#include "shell/WidgetHelpers.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace kestrova::shell {

using snapshot::Scope;
using snapshot::SnapshotWindowState;

namespace {

// Indexed like m_scopes: option 0 stands for the Windows directory, 1 for the Windows drive and 2
// for all drives. Both show() and onScope() translate through it.
constexpr Scope Scopes[] = {Scope::WindowsDirectory, Scope::WindowsDrive, Scope::AllDrives};

QLabel* label(const char* name, const char* text, QRect geometry, QWidget* parent)
{
    auto* made = makeNamed<QLabel>(name, QString::fromUtf8(text), parent);
    made->setGeometry(geometry);
    made->setFont(dialogFont(8.25));
    return made;
}

QPushButton* button(const char* name, const char* caption, QRect geometry, QWidget* parent)
{
    auto* made = makeNamed<QPushButton>(name, QString::fromUtf8(caption), parent);
    made->setGeometry(geometry);
    made->setFont(dialogFont(8.25));
    return made;
}

// Changes the font only when the weight differs, so repeated show() calls with the same state
// leave the label untouched.
void setBold(QLabel* label, bool bold)
{
    QFont font = label->font();
    if (font.bold() == bold)
        return;
    font.setBold(bold);
    label->setFont(font);
}

} // namespace

SnapshotWindow::SnapshotWindow(ShellApplication& app, snapshot::SnapshotContext context, QWidget* owner)
    : QWidget(owner), m_app(app), m_context(std::move(context))
{
    setObjectName(QStringLiteral("snapshotWindow"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(app.caption());
    setFixedSize(480, 330);
    buildControls();
    startButtonsOnEnter(this);
    buildCounters();
    centreOnScreen(this);
}

void SnapshotWindow::buildControls()
{
    auto* title = label("title", "    SnapShot", {0, 0, 480, 36}, this);
    title->setFont(serifFont(15.75, true, false));
    setTextColour(title, Qt::white);
    setBackgroundColour(title, Qt::black);

    m_activity = label("activity", "", {12, 44, 456, 60}, this);
    m_activity->setWordWrap(true);
    m_activity->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_scopeFrame = makeNamed<QGroupBox>("scopeFrame", QStringLiteral("Search in"), this);
    m_scopeFrame->setGeometry(12, 110, 210, 100);
    const char* const names[] = {"windowsFolderScope", "systemDriveScope", "allDrivesScope"};
    // The middle caption starts empty; show() fills it from the state's driveOnlyCaption.
    const char* const captions[] = {"Windows Directory", "", "All local Hard drives"};
    for (int index = 0; index < 3; ++index) {
        auto* option = makeNamed<QRadioButton>(names[index], QString::fromUtf8(captions[index]), m_scopeFrame);
        option->setGeometry(10, 22 + index * 24, 190, 22);
        option->setFont(dialogFont(8.25));
        // The controller's state says which one is selected, none included.
        option->setAutoExclusive(false);
        connect(option, &QRadioButton::clicked, this, m_app.guarded([this, index] { onScope(index); }));
        m_scopes[static_cast<std::size_t>(index)] = option;
    }

    m_start = button("startButton", "Start", {240, 116, 110, 28}, this);
    m_cancel = button("cancelButton", "Cancel Logging", {358, 116, 110, 28}, this);
    m_finishLater = button("finishLaterButton", "Finish Later", {240, 152, 110, 28}, this);
    m_goBack = button("goBackButton", "Go Back", {358, 152, 110, 28}, this);
    // Start and Cancel Logging report a failed Status through answer(); Finish Later and Go Back
    // report nothing.
    connect(m_start, &QPushButton::clicked, this, m_app.guarded([this] { answer(m_controller->clickStart()); }));
    connect(m_cancel, &QPushButton::clicked, this,
            m_app.guarded([this] { answer(m_controller->clickCancelLogging()); }));
    connect(m_finishLater, &QPushButton::clicked, this, m_app.guarded([this] { m_controller->finishLater(); }));
    connect(m_goBack, &QPushButton::clicked, this, m_app.guarded([this] { close(); }));
    clickOnEscape(this, m_goBack);
}

void SnapshotWindow::buildCounters()
{
    m_countCaption = label("countCaption", "", {12, 220, 130, 20}, this);
    m_count = label("count", "", {146, 220, 120, 20}, this);
    m_countLine = label("countLine", "", {12, 244, 456, 20}, this);
    m_currentFile = label("currentFile", "", {12, 268, 456, 20}, this);
    // Listed out of screen order: indices 1, 2 and 4 are the counts that show() fills (deleted,
    // modified, added), and the rest are fixed captions. The six entries match the size of
    // m_changeCounters, which the loop below relies on.
    const struct {
        const char* name;
        const char* text;
        int x;
        int width;
    } counters[] = {
        {"deletedCaption", "Deleted:", 12, 60},    {"deletedCount", "", 74, 70},   {"modifiedCount", "", 234, 70},
        {"modifiedCaption", "Modified:", 168, 64}, {"addedCount", "", 382, 70}, {"addedCaption", "Added:", 330, 50},
    };
    for (std::size_t i = 0; i < m_changeCounters.size(); ++i)
        m_changeCounters[i] =
            label(counters[i].name, counters[i].text, {counters[i].x, 296, counters[i].width, 20}, this);
}

void SnapshotWindow::open()
{
    // A fresh controller on each opening, so its load decides the offer anew; the previous
    // controller is destroyed here.
    m_controller = std::make_unique<snapshot::SnapshotController>(m_context, *this);
    m_controller->load();
    QWidget::show();
    raise();
    activateWindow();
}

void SnapshotWindow::show(const SnapshotWindowState& state)
{
    m_activity->setText(toQString(state.activity));
    setBold(m_activity, state.activityBold);

    m_scopeFrame->setEnabled(state.scopeEnabled);
    m_scopes[1]->setText(toQString(state.driveOnlyCaption));
    for (std::size_t i = 0; i < m_scopes.size(); ++i) {
        // Signals stay blocked while the state sets the check, so the change from code cannot
        // reach onScope. At most one option ends up checked, and none when the state's scope
        // matches no entry of Scopes.
        const QSignalBlocker quiet(m_scopes[i]);
        m_scopes[i]->setChecked(state.scope == Scopes[i]);
    }

    m_start->setText(toQString(state.startCaption));
    m_start->setEnabled(state.startEnabled);
    m_cancel->setEnabled(state.cancelEnabled);
    m_finishLater->setVisible(state.finishLaterVisible);
    m_goBack->setVisible(state.goBackVisible);

    m_currentFile->setText(toQString(state.currentFile));
    m_countLine->setText(toQString(state.countLine));
    m_countLine->setVisible(state.countLineVisible);
    m_countCaption->setText(toQString(state.countCaption));
    m_count->setText(toQString(state.count));
    m_changeCounters[1]->setText(toQString(state.Deleted));
    m_changeCounters[2]->setText(toQString(state.Modifed));
    m_changeCounters[4]->setText(toQString(state.Added));
    for (QLabel* counter : m_changeCounters)
        counter->setVisible(state.changeCountersVisible);

    // WA_SetCursor tells whether a cursor was set explicitly, and the cursor changes only when
    // that disagrees with busy. For example, busy with no cursor set gives the wait cursor, and
    // idle with one set unsets it.
    if (state.busy != testAttribute(Qt::WA_SetCursor))
        state.busy ? setCursor(Qt::WaitCursor) : unsetCursor();
}

void SnapshotWindow::onScope(int index)
{
    m_controller->selectScope(Scopes[index]);
    // A click on a disabled choice changes nothing: the option shows the state again.
    show(m_controller->state());
}

void SnapshotWindow::answer(const platform::Status& clicked)
{
    // A successful click shows nothing; a failure shows its description with an Ok button.
    if (!clicked)
        m_app.ui().ask(clicked.error().describe(), system::Buttons::Ok);
}

void SnapshotWindow::openReport()
{
    hide();
    // The report window is made once, owned by this window, and reopened on later comparisons.
    if (!m_report)
        m_report = new ReportWindow(m_app, m_context, this);
    m_report->open();
}

// Go Back and the close box unload the window; a run that goes on meanwhile ends the program.
void SnapshotWindow::closeEvent(QCloseEvent* event)
{
    // Skipped once the program has ended, and when open() never made a controller. The handler
    // runs under runGuarded because a close event does not come through a guarded connection. The
    // close is accepted either way.
    if (!m_app.hasEnded() && m_controller) {
        m_app.runGuarded([this] {
            m_controller->unload();
            m_app.showMainWindow();
        });
    }
    event->accept();
}

platform::Result<snapshot::SnapshotContext> snapshotContext(ShellApplication& app)
{
    auto files = snapshot::locateSnapshotFiles(app.paths(), ApplicationFolderPath);
    if (!files)
        return files.error();
    // Stays empty unless the launcher started the program; otherwise it starts the launcher again,
    // ignores the result and holds the application by reference.
    std::function<void()> restartLauncher;
    if (app.globals().startedByLauncher)
        restartLauncher = [&app] { static_cast<void>(startLauncher(app.services(), "Tollenar")); };
    return snapshot::SnapshotContext{app.services(),      app.paths(),       app.machine().registry(), app.ui(),
                                     std::string(ApplicationFolderPath), std::move(*files), restartLauncher};
}

void openSnapshotWindow(ShellApplication& app, QWidget& mainWindow)
{
    // Only direct children count, so each main window reuses one snapshot window and builds its
    // context only at the first opening.
    auto* window = mainWindow.findChild<SnapshotWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        auto context = snapshotContext(app);
        // Without a context the user is told why, and the main window stays shown.
        if (!context) {
            app.ui().ask(context.error().describe(), system::Buttons::Ok);
            return;
        }
        window = new SnapshotWindow(app, std::move(context).value(), &mainWindow);
    }
    mainWindow.hide();
    window->open();
}

} // namespace kestrova::shell
