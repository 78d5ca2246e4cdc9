// Small helpers the windows share to build their controls.
#pragma once

#include "shell/MainWindowPointer.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <string_view>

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

void centreOnScreen(QWidget* window);
// Centres a window on its owner; the window's frame is only known once it shows.
void centreOnOwner(QWidget* window, const QWidget& owner);

} // namespace kestrova::shell
