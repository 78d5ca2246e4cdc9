#include "shell/StartupEntryDialog.h"

#include "shell/DisplayText.h"
#include "shell/MainWindow.h"
#include "shell/ShellApplication.h"
#include "shell/WidgetHelpers.h"

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace kestrova::shell {

StartupEntryDialog::StartupEntryDialog(ShellApplication& app, MainWindow& owner) : QWidget(&owner), m_app(app), m_owner(owner)
{
    setObjectName(QStringLiteral("startupEntryDialog"));
    setUpDialog(this, app.caption(), {450, 236});
    buildControls();
    startButtonsOnEnter(this);
}

void StartupEntryDialog::buildControls()
{
    m_instructions = makeNamed<QLabel>("instructions", this);
    m_instructions->setGeometry(12, 12, 426, 70);
    m_instructions->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_instructions->setAlignment(Qt::AlignCenter);
    m_instructions->setWordWrap(true);
    m_instructions->setFont(dialogFont(8.25, true));

    // The entry the dialog is about, as the description line names it: the dialog may stand where
    // that line cannot be seen, and the user may copy the key's path from here.
    m_subject = makeNamed<QLabel>("entrySubject", this);
    m_subject->setGeometry(12, 88, 426, 40);
    m_subject->setWordWrap(true);
    m_subject->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_subject->setFont(dialogFont(8.25));
    m_subject->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    m_entry = makeNamed<QLineEdit>("entryData", this);
    m_entry->setGeometry(12, 138, 426, 24);
    m_entry->setFont(dialogFont(8.25));
    // The line's own limit would cut a long entry, and an untouched Save must not change it.
    m_entry->setMaxLength(std::numeric_limits<int>::max());

    const struct {
        const char* name;
        const char* caption;
        int choice;
        int x;
    } buttons[] = {
        {"saveEntryButton", "Save entry", startup::ChoiceSaveEntry, 72},
        {"deleteEntryButton", "Delete entry", startup::ChoiceDeleteEntry, 258},
    };
    for (const auto& button : buttons) {
        auto* command = makeNamed<QPushButton>(button.name, QString::fromUtf8(button.caption), this);
        command->setGeometry(button.x, 182, 120, 32);
        command->setFont(dialogFont(8.25));
        const int choice = button.choice;
        connect(command, &QPushButton::clicked, this, m_app.guarded([this, choice] { choose(choice); }));
    }
}

// Placed when it appears, not at each entry: a dialog the user moved aside stays there. Its frame
// is only known once it shows. It leaves the main window's description line in sight.
void StartupEntryDialog::showDialog()
{
    const bool appears = !isVisible();
    show();
    if (appears)
        placeClearOf(this, m_owner, m_owner.descriptionLine());
    raise();
    activateWindow();
}

void StartupEntryDialog::hideDialog() noexcept
{
    hide();
}

void StartupEntryDialog::setInstructions(std::string_view text)
{
    m_instructions->setText(toQString(withLineBreaks(text)));
}

void StartupEntryDialog::setEntryText(std::string_view text)
{
    m_shownEntry = std::string(text);
    m_entry->setText(toQString(text)); // clears the line's modified flag
}

// Data that does not survive the way through the line's text (bytes that are not UTF-8, say) is
// handed back as it came unless the user changed it.
std::string StartupEntryDialog::entryText() const
{
    if (!m_entry->isModified())
        return m_shownEntry;
    return m_entry->text().toStdString();
}

// A nested event loop that sleeps between events. A button quits it; so does an end of the
// program asked for by any handler meanwhile, checked each time the loop is about to sleep.
int StartupEntryDialog::waitForChoice()
{
    m_choice = startup::ChoiceWaiting;
    QEventLoop wait;
    connect(this, &StartupEntryDialog::choiceMade, &wait, &QEventLoop::quit);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &wait, [this, &wait] {
        if (m_app.ui().endRequested())
            wait.quit();
    });
    if (!m_app.ui().endRequested()) {
        emit waitingForChoice();
        // One that answered at once, from the signal itself, is not waited for.
        if (m_choice == startup::ChoiceWaiting)
            wait.exec();
    }
    if (m_app.ui().endRequested())
        throw system::ProgramEndRequested();
    return m_choice;
}

void StartupEntryDialog::choose(int choice)
{
    m_choice = choice;
    emit choiceMade();
}

void StartupEntryDialog::setDescription(std::string_view text)
{
    m_owner.setDescription(text);
    m_subject->setText(toQString(withLineBreaks(text)));
}

void StartupEntryDialog::setDescriptionInUse(bool on) noexcept
{
    m_app.mainWindowState().descriptionInUse = on;
}

void StartupEntryDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

} // namespace kestrova::shell
