#include "shell/QuotedPathDialog.h"

#include "cleaner/QuotedPathController.h"
#include "shell/DialogWait.h"
#include "shell/ShellApplication.h"
#include "shell/WidgetHelpers.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace kestrova::shell {

using cleaner::QuotedPathButton;

namespace {

constexpr const char* Explanation =
    "The following line was found, it contains quotes that make the file name and path invalid. You may edit this "
    "entry now and Kestrova will fix the entry and verify that the file exists. Remove the quotes and then click on "
    "Save editing and continue or Add to exception list and continue to bypass this key now and in the future.";
constexpr const char* VerifyCaption = "Save editing and continue. Verify this key (recommended)";

} // namespace

QuotedPathDialog::QuotedPathDialog(ShellApplication& app, QWidget& owner, const QLabel& descriptionLine)
    : QWidget(&owner), m_app(app), m_owner(owner), m_descriptionLine(descriptionLine)
{
    setObjectName(QStringLiteral("quotedPathDialog"));
    setUpDialog(this, app.caption(), {520, 276});
    buildControls();
    startButtonsOnEnter(this);
}

void QuotedPathDialog::buildControls()
{
    auto* explanation = makeNamed<QLabel>("explanation", QString::fromUtf8(Explanation), this);
    explanation->setGeometry(12, 12, 496, 84);
    explanation->setWordWrap(true);
    explanation->setFont(dialogFont(8.25, true));

    // The key the value belongs to, as the description line names it: the dialog may stand where
    // that line cannot be seen, and the user may copy the key's path from here.
    m_subject = makeNamed<QLabel>("keySubject", this);
    m_subject->setGeometry(12, 100, 496, 40);
    m_subject->setWordWrap(true);
    m_subject->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_subject->setFont(dialogFont(8.25));
    m_subject->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    m_text = makeNamed<QLineEdit>("valueLine", this);
    m_text->setGeometry(12, 148, 496, 24);
    m_text->setFont(dialogFont(8.25));
    // The line's own limit would cut a long value, and an untouched Save must not change it.
    m_text->setMaxLength(std::numeric_limits<int>::max());

    auto* verify = makeNamed<QPushButton>("saveAndVerifyButton", QString::fromUtf8(VerifyCaption), this);
    verify->setGeometry(60, 186, 400, 32);
    m_exception = makeNamed<QPushButton>("exceptionButton", toQString(cleaner::AddToExceptionsCaption), this);
    m_exception->setGeometry(60, 228, 400, 32);
    for (auto* button : {verify, m_exception}) {
        button->setFont(dialogFont(8.25));
    }
    connect(verify, &QPushButton::clicked, this, m_app.guarded([this] { press(QuotedPathButton::SaveAndVerify); }));
    connect(m_exception, &QPushButton::clicked, this,
            m_app.guarded([this] { press(QuotedPathButton::AddToExceptions); }));
}

cleaner::QuotedPathAnswer QuotedPathDialog::ask(std::string_view value, std::string_view exceptionButtonCaption)
{
    m_shownValue = std::string(value);
    m_text->setText(toQString(value)); // clears the line's modified flag
    m_exception->setText(toQString(exceptionButtonCaption));
    m_subject->setText(m_descriptionLine.text());
    m_pressed.reset();
    show();
    placeClearOf(this, m_owner, m_descriptionLine);
    raise();
    activateWindow();
    emit waitingForAnswer();
    waitWhileShown(m_app, *this);
    m_exception->setText(toQString(cleaner::AddToExceptionsCaption));
    // Hidden some other way than by a button: nothing was decided, so nothing is changed.
    if (!m_pressed)
        return {QuotedPathButton::SaveAndVerify, m_shownValue};
    return {*m_pressed, text()};
}

void QuotedPathDialog::press(QuotedPathButton button)
{
    m_pressed = button;
    hide();
}

// A value that does not survive the way through the line's text (bytes that are not UTF-8, say)
// is handed back as it came unless the user changed it.
std::string QuotedPathDialog::text() const
{
    if (!m_text->isModified())
        return m_shownValue;
    return m_text->text().toStdString();
}

void QuotedPathDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

} // namespace kestrova::shell
