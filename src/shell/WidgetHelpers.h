// Small helpers the windows share to build their controls.
#pragma once

#include "shell/MainWindowPointer.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QSize>
#include <QWidget>

#include <functional>
#include <string_view>

class QAbstractButton;

namespace kestrova::shell {

// A control named as the code names it, so that it can be found by that name.
template <class Widget, class... Arguments> Widget* makeNamed(const char* name, Arguments&&... arguments)
{
    auto* widget = new Widget(std::forward<Arguments>(arguments)...);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QString toQString(std::string_view text);
QColor toQColor(Rgb colour);

// The classic dialog font, with metric-compatible fallbacks where it is not installed.
QFont dialogFont(double points, bool bold = false);
QFont serifFont(double points, bool bold, bool italic);

// Sets the colour of a label's text, in every state but disabled, which shows grey.
void setTextColour(QWidget* widget, const QColor& colour);
// Fills the widget with a colour behind its content.
void setBackgroundColour(QWidget* widget, const QColor& colour);

// The set-up the program's dialogs share: a window of its own that belongs to its owner, with
// the program's caption and no control box, at a fixed size.
void setUpDialog(QWidget* dialog, const QString& caption, QSize size);

void centreOnScreen(QWidget* window);
// Centres a window on its owner; the window's frame is only known once it shows.
void centreOnOwner(QWidget* window, const QWidget& owner);
// Centres a window across its owner and clear of one of the owner's controls (the line that
// names what the window is about): below it where the screen has room, else above it.
void placeClearOf(QWidget* window, const QWidget& owner, const QWidget& control);

// Enter starts the window's push buttons as Space does, wherever the keyboard's focus is on one.
void startButtonsOnEnter(QWidget* window);
// Escape takes the window's way back: the action of a control, while that control shows and is
// enabled.
void onEscape(QWidget* window, const QWidget& wayBack, std::function<void()> goBack);
// The same for a button: Escape clicks it.
void clickOnEscape(QWidget* window, QAbstractButton* button);

} // namespace kestrova::shell
