/*
 * Lays out the help page as a framed column: a title, headings, wrapped paragraphs, a clickable
 * undo paragraph that opens the exception list, a note row and a button row. Continue saves the
 * do-not-show setting when the box is ticked, hides this window and shows the main window.
 * useBackForm hides the check box and relabels the button, and Escape clicks the button only in
 * that form. Close requests are refused until the application has ended, so the button is the way
 * out.
 */
#include "shell/HelpWindow.h"

#include "shell/ClickableLabel.h"
#include "shell/HelpActions.h"
#include "shell/ShellApplication.h"
#include "shell/WidgetHelpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova::shell {

namespace {

const QColor Red(255, 0, 0);

constexpr const char* SnapshotWithUninstaller =
    "Use SnapShot together with an uninstaller that monitors installations. Such uninstallers do not report the "
    "files that an installation replaced with newer or older versions; SnapShot does. Without such an uninstaller, "
    "SnapShot shows you which files changed.";
constexpr const char* SnapshotScopes =
    "SnapShot records your file system in one of three scopes: the Windows folder only, the drive that holds "
    "Windows, or all hard drives. Then install your software or hardware, come back and click Finish: SnapShot "
    "reports every file that was modified, replaced by an older version, added or deleted.";
constexpr const char* CleanerWhen =
    "Use the Registry Cleaner after uninstalling software or hardware, even when you used an uninstaller. The first "
    "time, it may take a few runs to clean the Registry thoroughly.";
constexpr const char* CleanerHow =
    "The Registry Cleaner reads every class key (CLSID) and looks for the file it names. The file must be named with "
    "its path or lie in the system folder. The keys of files that were deleted are removed; then the other keys are "
    "examined the same way. Finally every remaining DLL and ActiveX file of the system folder is registered. If an "
    "error occurs while a file is registered, read the Readme file.";
constexpr const char* CleanerUndo =
    "Every change is written first to an undo file named KvUndo.reg in the system folder. Double-click that file to "
    "undo the changes; the next cleaning run overwrites it. If you get an error message while registering dll files "
    "double click HERE.";
constexpr const char* RemovedKeyNote =
    "A key that was removed although its file exists usually holds a misspelled word, a wrong quotation mark, comma, "
    "period or backslash, or an invalid path. Every value must lie in the Windows folder or contain a valid path. "
    "Correct the value and restore the key.";

QLabel* heading(const char* name, const char* text)
{
    auto* label = makeNamed<QLabel>(name, QString::fromUtf8(text));
    label->setFont(dialogFont(12, true));
    setTextColour(label, Red);
    return label;
}

// Label is QLabel or ClickableLabel, so the clickable undo paragraph gets the same wrapping and
// font as the plain ones.
template <class Label = QLabel> Label* paragraph(const char* name, const char* text)
{
    // Created with no parent; adding it to the page layout reparents it to the frame.
    auto* label = makeNamed<Label>(name, QString::fromUtf8(text), nullptr);
    label->setWordWrap(true);
    label->setFont(dialogFont(8.25));
    return label;
}

// "NT Kestrova" twice, 30 twips apart: red over the system's shadow colour.
QWidget* shadowedTitle(QWidget* parent)
{
    auto* title = new QWidget(parent);
    title->setFixedHeight(40);
    // The shadow layer is created first and sits 2 pixels to the right; the red layer is created
    // later, so it lies on top as a sibling.
    const struct {
        QColor colour;
        int offset;
    } layers[] = {{title->palette().color(QPalette::Shadow), 2}, {Red, 0}};
    for (int index = 0; index < 2; ++index) {
        // The names are "title(0)" and "title(1)", one for each layer.
        const QByteArray name = "title(" + QByteArray::number(index) + ")";
        auto* label = makeNamed<QLabel>(name.constData(), toQString(system::AppTitle), title);
        label->setFont(serifFont(20.25, true, false));
        label->setGeometry(layers[index].offset, 0, 520, 40);
        setTextColour(label, layers[index].colour);
    }
    return title;
}

} // namespace

HelpWindow::HelpWindow(ShellApplication& app) : m_app(app)
{
    // No control box and no taskbar entry: the window is left through its button only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(app.caption());
    // Only the width is fixed; adjustSize sets the height once the layouts are filled.
    setFixedWidth(580);

    auto* frame = makeNamed<QFrame>("page", this);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* page = new QVBoxLayout(frame);
    page->addWidget(shadowedTitle(frame));
    page->addWidget(heading("snapshotHeading", "SnapShot"));
    page->addWidget(paragraph("snapshotWithUninstaller", SnapshotWithUninstaller));
    page->addWidget(paragraph("snapshotScopes", SnapshotScopes));
    page->addWidget(heading("cleanerHeading", "Registry Cleaner"));
    page->addWidget(paragraph("cleanerWhen", CleanerWhen));
    page->addWidget(paragraph("cleanerHow", CleanerHow));
    auto* undo = paragraph<ClickableLabel>("cleanerUndo", CleanerUndo);
    undo->setCursor(Qt::PointingHandCursor);
    page->addWidget(undo);

    auto* noteRow = new QHBoxLayout;
    auto* noteHeading = makeNamed<QLabel>("noteHeading", QStringLiteral("Note:"));
    noteHeading->setFont(dialogFont(8.25, true));
    setTextColour(noteHeading, Red);
    noteRow->addWidget(noteHeading, 0, Qt::AlignTop);
    noteRow->addWidget(paragraph("removedKeyNote", RemovedKeyNote), 1);
    page->addLayout(noteRow);

    auto* buttonRow = new QHBoxLayout;
    m_doNotShow = makeNamed<QCheckBox>("doNotShowAgain", QStringLiteral(" Do not show me this again."));
    m_doNotShow->setFont(dialogFont(9.75));
    setTextColour(m_doNotShow, Red);
    m_continue = makeNamed<QPushButton>("continueButton", QStringLiteral("Continue"));
    buttonRow->addWidget(m_doNotShow);
    buttonRow->addStretch();
    buttonRow->addWidget(m_continue);
    page->addLayout(buttonRow);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);

    connect(m_continue, &QPushButton::clicked, this, m_app.guarded([this] { onContinue(); }));
    connect(undo, &ClickableLabel::clicked, this,
            m_app.guarded([this] { openExceptionList(m_app.services(), m_app.ui()); }));

    startButtonsOnEnter(this);
    // Only the form opened from the main window has a way back: its button then reads Back.
    onEscape(this, *m_continue, [this] {
        // isVisibleTo reports the check box as hidden after useBackForm even while the window is
        // hidden; in the start form, Escape does nothing.
        if (!m_doNotShow->isVisibleTo(this))
            m_continue->click();
    });
    // The window is sized to its filled layouts before centring, so the centring uses the final
    // size.
    adjustSize();
    centreOnScreen(this);
}

void HelpWindow::useBackForm()
{
    m_doNotShow->hide();
    m_continue->setText(QStringLiteral("Back"));
}

void HelpWindow::onContinue()
{
    // Only a ticked box writes the setting; an unticked box leaves any earlier value as it is.
    if (m_doNotShow->isChecked())
        m_app.services().settings.WriteSetting("Kestrova", "Control", "Show", "1");
    // The window is hidden rather than closed, since closeEvent refuses to close while the program
    // runs.
    hide();
    m_app.showMainWindow();
}

void HelpWindow::closeEvent(QCloseEvent* event)
{
    // A close is accepted only once the application reports that it has ended; before that, the
    // frame's close request does nothing.
    if (m_app.hasEnded())
        event->accept();
    else
        event->ignore();
}

} // namespace kestrova::shell
