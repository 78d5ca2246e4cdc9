/*
 * Builds a dialog that is not modal and offers four exception key kinds as radio buttons in one
 * exclusive group, where each button's id is the numeric value of its kind. chooseKind shows and
 * centres the dialog and signals that it is waiting. It then yields through waitWhileShown until
 * the OK handler hides the dialog, and casts the checked id back to a kind. Close requests from
 * the window frame are ignored.
 */
#include "shell/ExceptionKindDialog.h"

#include "shell/DialogWait.h"
#include "shell/ShellApplication.h"
#include "shell/WidgetHelpers.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kestrova::shell {

using cleaner::ExceptionKeyKind;

ExceptionKindDialog::ExceptionKindDialog(ShellApplication& app, QWidget& owner) : QWidget(&owner), m_app(app), m_owner(owner)
{
    setObjectName(QStringLiteral("exceptionKindDialog"));
    setUpDialog(this, app.caption(), {360, 270});
    buildControls();
    startButtonsOnEnter(this);
}

void ExceptionKindDialog::buildControls()
{
    auto* instruction = makeNamed<QLabel>(
        "instruction", QStringLiteral("Select the type of Key you do not want Kestrova to read or remove."), this);
    instruction->setGeometry(16, 10, 328, 40);
    instruction->setWordWrap(true);
    instruction->setAlignment(Qt::AlignCenter);
    instruction->setFont(dialogFont(9.75, true));
    setTextColour(instruction, QColor(0, 0, 255));

    auto* frame = makeNamed<QGroupBox>("classesRootKinds", QStringLiteral("HKEY_CLASSES_ROOT\\"), this);
    frame->setGeometry(40, 56, 280, 112);
    auto* machineRoot = makeNamed<QLabel>("machineRoot", QStringLiteral("HKEY_LOCAL_MACHINE"), this);
    machineRoot->setGeometry(40, 176, 280, 20);
    machineRoot->setAlignment(Qt::AlignCenter);

    // One group across the frame and the form: choosing any kind takes the choice from the others.
    m_kinds = new QButtonGroup(this);
    // Three kinds are placed relative to the HKEY_CLASSES_ROOT frame; App Paths sits on the dialog
    // itself, below the HKEY_LOCAL_MACHINE label.
    const struct {
        const char* name;
        const char* caption;
        ExceptionKeyKind kind;
        QWidget* parent;
        QPoint place;
    } options[] = {
        {"clsidKind", "CLSID Key", ExceptionKeyKind::Clsid, frame, {20, 24}},
        {"typeLibKind", "TypeLib Key", ExceptionKeyKind::TypeLib, frame, {20, 52}},
        {"extensionKind", "Extension Key   \".txt\"", ExceptionKeyKind::Extension, frame, {20, 80}},
        {"appPathsKind", "App Paths Key", ExceptionKeyKind::AppPaths, this, {60, 198}},
    };
    for (const auto& option : options) {
        auto* button = makeNamed<QRadioButton>(option.name, QString::fromUtf8(option.caption), option.parent);
        button->move(option.place);
        // Only the circle and the caption answer a click: the button is no wider than they are.
        button->adjustSize();
        // The id is the enum value cast to int, so selectedKind can cast checkedId straight back.
        m_kinds->addButton(button, static_cast<int>(option.kind));
    }
    // CLSID starts checked, so the exclusive group always has a checked button, and checkedId
    // never gives -1.
    m_kinds->button(static_cast<int>(ExceptionKeyKind::Clsid))->setChecked(true);

    auto* ok = makeNamed<QPushButton>("okButton", QStringLiteral("OK"), this);
    ok->setGeometry(130, 230, 100, 28);
    ok->setDefault(true);
    // OK only hides the dialog; hiding it ends the wait inside chooseKind.
    connect(ok, &QPushButton::clicked, this, m_app.guarded([this] { hide(); }));
}

ExceptionKeyKind ExceptionKindDialog::chooseKind()
{
    show();
    centreOnOwner(this, m_owner);
    raise();
    activateWindow();
    // Emitted once the dialog is on screen and before the wait begins.
    emit waitingForChoice();
    waitWhileShown(m_app, *this);
    return selectedKind();
}

ExceptionKeyKind ExceptionKindDialog::selectedKind() const
{
    return static_cast<ExceptionKeyKind>(m_kinds->checkedId());
}

void ExceptionKindDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

} // namespace kestrova::shell
