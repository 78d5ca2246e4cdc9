/*
 * Builds the fixed-size main window from hand-placed widgets: a heading, a panel of nine clickable
 * tool labels, a black description box with hidden notes, the cleaner's option check boxes and two
 * exception buttons. Pointer events caught by the event filter recolour the panel and tools, and
 * rewrite the description unless a tool holds it. Each click runs its tool through the
 * application's guard, some inside the click and some in the main window's place. Showing or
 * activating the window checks again whether saved snapshot reports exist. Closing requests the
 * program's end instead of closing at once.
 */
#include "shell/MainWindow.h"

#include "cleaner/CleaningPhases.h"
#include "shell/CleaningTools.h"
#include "shell/ClickableLabel.h"
#include "shell/DisplayText.h"
#include "shell/ExceptionTools.h"
#include "shell/SavedReportsWindow.h"
#include "shell/StartupEntryDialog.h"
#include "shell/QuotedPathDialog.h"
#include "shell/ExceptionKindDialog.h"
#include "shell/MainWindowActions.h"
#include "shell/MainWindowPointer.h"
#include "shell/PointerTracking.h"
#include "shell/ReviewTools.h"
#include "shell/SnapshotWindow.h"
#include "shell/ShellApplication.h"
#include "shell/WidgetHelpers.h"
#include "startup/StartupEditor.h"
#include "startup/StartupUndo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>

#include <algorithm>
#include <tuple>

namespace kestrova::shell {

namespace {

// The tool labels, in the order of ToolLabels, with their captions and places on the panel.
struct ToolPlace {
    const char* caption;
    QRect geometry;
};

// The panel grid has two 310-pixel columns, with rows 30 pixels apart starting at y 66, and each
// cell 26 pixels high.
constexpr int LeftColumn = 80;
constexpr int RightColumn = 390;
constexpr int ColumnWidth = 310;
constexpr int FirstRow = 66;
constexpr int RowHeight = 30;

// Example: toolCell(RightColumn, 4) is x 390, y 66 + 4 * 30 = 186, 310 wide and 26 high.
QRect toolCell(int column, int row)
{
    return {column, FirstRow + row * RowHeight, ColumnWidth, 26};
}

// Must stay in the order of ToolLabels: buildPanel pairs the two by index, and tool() finds a
// label by its position in ToolLabels.
const std::array<ToolPlace, 9>& toolPlaces()
{
    static const std::array<ToolPlace, 9> places = {{
        {"Find file errors in the Registry", toolCell(LeftColumn, 0)},
        {"View changes made in the Registry", toolCell(LeftColumn, 1)},
        {"Undo changes made in the Registry", toolCell(LeftColumn, 2)},
        {"View  and edit startup group", toolCell(LeftColumn, 3)},
        {"Take a snapshot of your file system", toolCell(RightColumn, 0)},
        {"View saved snapshots", toolCell(RightColumn, 1)},
        {"Help", toolCell(RightColumn, 2)},
        {"View Saved Keys", toolCell(LeftColumn, 4)},
        {"Exit", toolCell(RightColumn, 4)},
    }};
    return places;
}

// Each note starts hidden; only the registration advice is kept in a member, and the others are
// reachable only by object name.
QLabel* note(const char* name, const char* text, QColor colour, QRect geometry, QWidget* parent)
{
    auto* label = makeNamed<QLabel>(name, QString::fromUtf8(text), parent);
    label->setGeometry(geometry);
    label->setWordWrap(true);
    label->setFont(dialogFont(8.25, true));
    setTextColour(label, colour);
    label->hide();
    return label;
}

} // namespace

// Each Find file errors click calls m_cleaningPhases afresh for its phases.
MainWindow::MainWindow(ShellApplication& app) : m_app(app), m_cleaningPhases(cleaner::cleaningPhases)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(app.caption());
    setFixedSize(780, 558);

    buildHeading();
    buildPanel();
    buildDescription();
    buildOptions();
    startButtonsOnEnter(this);

    trackPointer(this);
    applyPointerLook({});
    centreOnScreen(this);
    // After the tracking: the pointer over the dialogs is no concern of this window's look.
    m_startupDialog = new StartupEntryDialog(app, *this);
    m_quotedPathDialog = new QuotedPathDialog(app, *this, *m_description);
    m_keyKindChooser = new ExceptionKindDialog(app, *this);
}

MainWindowState& MainWindow::state()
{
    return m_app.mainWindowState();
}

void MainWindow::setDescription(std::string_view text)
{
    // Carriage returns become line breaks here; whether later pointer moves overwrite this text
    // depends on descriptionInUse in applyPointerLook.
    m_description->setText(toQString(withLineBreaks(text)));
}

ClickableLabel* MainWindow::tool(std::string_view name) const
{
    // The name must be one of ToolLabels: an unknown name gives the end position, index 9, and
    // at() then throws std::out_of_range.
    const auto found = std::find(ToolLabels.begin(), ToolLabels.end(), name);
    return m_tools.at(static_cast<std::size_t>(found - ToolLabels.begin()));
}

void MainWindow::buildHeading()
{
    auto* heading = makeNamed<QLabel>("heading", QStringLiteral("Snapshot - Registry Cleaner"), this);
    heading->setGeometry(20, 10, 740, 38);
    heading->setAlignment(Qt::AlignCenter);
    heading->setFont(serifFont(15.75, true, false));
    setTextColour(heading, Qt::white);
    setBackgroundColour(heading, Qt::black);
}

void MainWindow::buildPanel()
{
    m_panel = makeNamed<QLabel>("toolPanel", this);
    m_panel->setGeometry(70, 56, 640, 166);
    m_panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Two standard style icons stand on either side of the panel, at x 24 and 724, at the panel's
    // height.
    for (const auto& [name, icon, x] : {std::tuple{"Image1", QStyle::SP_FileDialogContentsView, 24},
                                        std::tuple{"Image2", QStyle::SP_DriveHDIcon, 724}}) {
        auto* image = makeNamed<QLabel>(name, this);
        image->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
        image->setGeometry(x, 120, 32, 32);
    }
    // Each label's object name is its ToolLabels entry, and its index is the one applyPointerLook
    // uses to pick the bold tool.
    for (std::size_t i = 0; i < ToolLabels.size(); ++i) {
        const ToolPlace& place = toolPlaces()[i];
        auto* tool =
            makeNamed<ClickableLabel>(std::string(ToolLabels[i]).c_str(), QString::fromUtf8(place.caption), this);
        tool->setGeometry(place.geometry);
        tool->setAlignment(Qt::AlignCenter);
        tool->setFont(dialogFont(12));
        tool->setCursor(Qt::PointingHandCursor);
        m_tools[i] = tool;
    }
    // The cleaning run and the startup editor run inside the click, the main window on screen.
    connect(tool("findFileErrors"), &ClickableLabel::clicked, this,
            m_app.guarded([this] { findFileErrors(m_app, *this, m_cleaningPhases()); }));
    connect(tool("startupGroup"), &ClickableLabel::clicked, this, m_app.guarded([this] { onStartupGroup(); }));
    connect(tool("help"), &ClickableLabel::clicked, this, m_app.guarded([this] { onHelp(); }));
    connect(tool("exit"), &ClickableLabel::clicked, this, m_app.guarded([this] { onExit(); }));
    // The review tools: the undo file viewed or imported within the click, the saved undo files
    // window in the main window's place.
    connect(tool("viewRegistryChanges"), &ClickableLabel::clicked, this, m_app.guarded([this] { viewRegistryChanges(m_app); }));
    connect(tool("undoRegistryChanges"), &ClickableLabel::clicked, this, m_app.guarded([this] { undoRegistryChanges(m_app); }));
    connect(tool("viewSavedKeys"), &ClickableLabel::clicked, this,
            m_app.guarded([this] { showSavedUndoFiles(m_app, *this); }));
    // The snapshot's windows take the main window's place.
    connect(tool("takeSnapshot"), &ClickableLabel::clicked, this,
            m_app.guarded([this] { openSnapshotWindow(m_app, *this); }));
    connect(tool("viewSavedSnapshots"), &ClickableLabel::clicked, this,
            m_app.guarded([this] { openSavedReportsWindow(m_app, *this); }));
}

void MainWindow::buildDescription()
{
    auto* box = makeNamed<QLabel>("descriptionBox", this);
    box->setGeometry(20, 234, 740, 78);
    setBackgroundColour(box, Qt::black);
    m_description = makeNamed<QLabel>("descriptionLine", this);
    m_description->setGeometry(28, 238, 724, 70);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setFont(dialogFont(9));
    setTextColour(m_description, Qt::white);

    note("pleaseWait", "Please Wait!", QColor(255, 0, 0), {20, 316, 740, 20}, this)->setAlignment(Qt::AlignCenter);
    m_registrationNote =
        note("registrationAdvice",
             "It is not necessary to register DLL or OCX  files each time you clean the Registry. You should use this "
             "option about once a month.",
             QColor(255, 128, 0), {20, 438, 740, 20}, this);
    note("damagedDllNote",
         "Note: If an error occurs while registering a file then the Dll file maybe damaged or it contains an invalid "
         "parameter. Try replacing the file. Click on the close button of the error message window and continue. See "
         "the Readme file.",
         QColor(255, 0, 0), {20, 460, 740, 36}, this);
}

void MainWindow::buildOptions()
{
    // Three boxes take their ticks from the saved options; the other five always start unticked.
    const CleanerOptions options = loadMainWindow(m_app.services(), m_app.paths());
    const struct {
        const char* name;
        const char* caption;
        bool ticked;
        QPoint place;
    } boxes[] = {
        {"skipDllRegistration", "Do not register DLL files", options.doNotRegisterDll, {60, 340}},
        {"skipOcxRegistration", "Do not register OCX files", options.doNotRegisterOcx, {60, 364}},
        {"skipFontCheck", "Do not check Fonts", options.doNotCheckFonts, {420, 340}},
        {"slowDllRegistration", "Register DLLs slower so I can watch", false, {420, 364}},
        {"skipMenuEntries", "Do not clean Wine's menu entries", false, {60, 388}},
        {"skipProgIds", "Do not clean dead ProgIDs", false, {420, 388}},
        {"skipUninstallEntries", "Do not clean uninstall entries", false, {60, 412}},
        {"skipStartupEntries", "Do not check startup entries", false, {420, 412}},
    };
    for (const auto& box : boxes) {
        auto* check = makeNamed<QCheckBox>(box.name, QString::fromUtf8(box.caption), this);
        check->setGeometry(box.place.x(), box.place.y(), 300, 22);
        check->setChecked(box.ticked);
        // Only ticking the DLL box hides the registration advice; unticking it does not show the
        // advice again.
        if (std::string_view(box.name) == "skipDllRegistration") {
            connect(check, &QCheckBox::toggled, this, m_app.guarded([this, check] {
                if (check->isChecked())
                    m_registrationNote->hide();
            }));
        }
    }
    const struct {
        const char* name;
        const char* caption;
        const char* tip;
        QRect geometry;
    } buttons[] = {
        {"addKeyNotToRead",
         "Add Registry Keys not to read",
         "Use this button to add Registry Keys that you do not want Kestrova to read or remove",
         {150, 512, 220, 30}},
        {"addDllNotToRegister",
         "Add DLLs not to register",
         "Use this button to add DLL files that you do not want Kestrova to register",
         {410, 512, 220, 30}},
    };
    // Index 0 is the key command and index 1 the DLL command, as the two connections below assume.
    for (std::size_t i = 0; i < m_exceptionButtons.size(); ++i) {
        auto* command = makeNamed<QPushButton>(buttons[i].name, QString::fromUtf8(buttons[i].caption), this);
        command->setGeometry(buttons[i].geometry);
        command->setToolTip(QString::fromUtf8(buttons[i].tip));
        m_exceptionButtons[i] = command;
    }
    connect(m_exceptionButtons[0], &QPushButton::clicked, this,
            m_app.guarded([this] { addKeyNotToRead(m_app, *m_keyKindChooser); }));
    connect(m_exceptionButtons[1], &QPushButton::clicked, this, m_app.guarded([this] { addDllNotToRegister(m_app); }));
}

void MainWindow::applyPointerLook(const QString& control)
{
    // pointerLook derives the panel colour, the bold tool, the text colour and the description
    // from the control's name and the system folder.
    const PointerLook look = pointerLook(control.toStdString(), m_app.services().folders.systemDir);
    setBackgroundColour(m_panel, toQColor(look.panel));
    for (std::size_t i = 0; i < m_tools.size(); ++i) {
        QFont font = m_tools[i]->font();
        // Every label's bold flag is set on each call, so only the label matching look.boldTool
        // stays bold.
        font.setBold(ToolLabels[i] == look.boldTool);
        m_tools[i]->setFont(font);
        setTextColour(m_tools[i], toQColor(look.toolText));
    }
    // While a tool holds the description line, pointer moves leave its text alone.
    if (!state().descriptionInUse)
        m_description->setText(toQString(look.description));
}

void MainWindow::disableSnapshotEntry()
{
    // Remembered so that a later setEntryPointsEnabled(true) keeps the snapshot entry off.
    m_snapshotEntryClosed = true;
    tool("takeSnapshot")->setEnabled(false);
}

void MainWindow::setEntryPointsEnabled(bool enabled)
{
    m_entryPointsEnabled = enabled;
    for (ClickableLabel* entry : m_tools)
        entry->setEnabled(enabled);
    for (QPushButton* entry : m_exceptionButtons)
        entry->setEnabled(enabled);
    // Re-enabling makes two exceptions: the snapshot entry stays off once closed, and saved
    // snapshots are enabled only when savedReportsExist finds some.
    if (enabled) {
        tool("takeSnapshot")->setEnabled(!m_snapshotEntryClosed);
        tool("viewSavedSnapshots")->setEnabled(savedReportsExist(m_app.paths()));
    }
}

// The window comes to the front also during a cleaning run, each time one of its message boxes
// closes: the saved snapshots stay out of reach until the run is over.
void MainWindow::activate()
{
    const bool reportsExist = activateMainWindow(m_app.services(), m_app.paths());
    // While a tool has disabled the entry points, saved snapshots stay off even when reports
    // exist.
    tool("viewSavedSnapshots")->setEnabled(m_entryPointsEnabled && reportsExist);
}

// The editor runs to its end inside this click. The window stays usable meanwhile, so a second
// click brings the dialog forward instead of starting a second walk over the same keys.
void MainWindow::onStartupGroup()
{
    if (m_startupEditorRuns) {
        m_startupDialog->raise();
        m_startupDialog->activateWindow();
        return;
    }
    // The rollback clears the flag however run() ends, including when an exception unwinds out of
    // it.
    const QScopedValueRollback runs(m_startupEditorRuns, true);
    // undo is declared first, so it outlives the temporary editor that records into it.
    startup::StartupUndo undo(m_app.services(), m_app.machine(), m_app.ui());
    startup::StartupEditor(m_app.services().registry, m_app.machine().registry(), m_app.ui(), *m_startupDialog,
                           undo.recorder())
        .run();
}

void MainWindow::onHelp()
{
    // Hidden before the help window is shown, so only one of the two is on screen.
    hide();
    m_app.showHelpWindow(HelpForm::FromMainWindow);
}

void MainWindow::onExit()
{
    // The launcher restart is arranged before the end is requested.
    restartLauncherAtExit(m_app.services(), m_app.ui(), m_app.globals());
    m_app.ui().requestEnd();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The look changes only when pointerTarget yields a control; the event always goes on to the
    // base filter.
    if (const auto control = pointerTarget(this, watched, event))
        applyPointerLook(*control);
    return QWidget::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each show, like each activation below, refreshes the saved-snapshots entry through activate.
    m_app.runGuarded([this] { activate(); });
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // ActivationChange arrives both when the window gains activation and when it loses it; only
    // gaining it runs activate.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_app.runGuarded([this] { activate(); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The first close while the program runs restores the system sounds and requests the end; once
    // the program has ended, that step is skipped.
    if (!m_app.hasEnded()) {
        m_app.runGuarded([this] {
            restoreSystemSounds(m_app.services().registry, m_app.globals());
            m_app.ui().requestEnd();
        });
    }
    // The end closes every window, this one included, once no handler runs any more; until then
    // (a run that yields in the background) the window stays.
    if (m_app.hasEnded())
        event->accept();
    else
        event->ignore();
}

} // namespace kestrova::shell
