/*
 * Shows Qt message and input boxes over the active window, or, once scripted, answers from queues
 * instead. Each call first records its text, buttons and default in shown, so a test sees every
 * box whether or not it was displayed. Qt's button results are mapped to Answer. Scripted answers
 * take the front of the queue and otherwise fall back by button set.
 */
#include "shell/Prompter.h"

#include "shell/DisplayText.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace kestrova::shell {

using system::Answer;
using system::Buttons;

namespace {

QString qText(std::string_view text)
{
    return QString::fromStdString(withLineBreaks(text));
}

QString title()
{
    // The size is passed explicitly, so the view AppTitle need not end in a null character.
    return QString::fromUtf8(system::AppTitle.data(), static_cast<qsizetype>(system::AppTitle.size()));
}

Answer showMessageBox(std::string_view text, Buttons buttons)
{
    // The box's parent is whichever window is active at the call, possibly none; exec blocks in a
    // modal loop until the box closes.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title());
    // Plain text keeps markup characters in a message from being read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(qText(text));
    switch (buttons) {
    case Buttons::Ok:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        // Escape and the close box give each set's answer that changes nothing: OK, Cancel or No.
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Any result not listed above, Ok included, maps to Answer::Ok.
    default:
        return Answer::Ok;
    }
}

} // namespace

Answer Prompter::message(std::string_view text, Buttons buttons)
{
    // The box is recorded before the answer is chosen, so shown lists it even when scripted.
    shown.push_back({std::string(text), buttons, {}});
    return m_scripted ? scriptedAnswer(buttons) : showMessageBox(text, buttons);
}

std::optional<std::string> Prompter::input(std::string_view prompt, std::string_view defaultText)
{
    shown.push_back({std::string(prompt), std::nullopt, std::string(defaultText)});
    if (m_scripted) {
        // An exhausted queue acts as a cancel. A queued nullopt also cancels, so a test can place
        // one cancel among typed answers.
        if (scriptedInputs.empty())
            return std::nullopt;
        auto next = scriptedInputs.front();
        scriptedInputs.pop_front();
        return next;
    }
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(title());
    box.setLabelText(qText(prompt));
    box.setTextValue(QString::fromStdString(std::string(defaultText)));
    // A rejected dialog returns no value even when text was typed. An accepted empty text returns
    // an empty string, which differs from a cancel.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue().toStdString();
}

Answer Prompter::scriptedAnswer(Buttons buttons)
{
    // A queued answer is returned as it is, even one outside the button set, such as Yes for an OK
    // box.
    if (!scriptedAnswers.empty()) {
        const Answer next = scriptedAnswers.front();
        scriptedAnswers.pop_front();
        return next;
    }
    switch (buttons) {
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::OkCancel:
        return Answer::Cancel;
    case Buttons::Ok:
        break;
    }
    return Answer::Ok;
}

} // namespace kestrova::shell
