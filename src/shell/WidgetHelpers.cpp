#include "shell/WidgetHelpers.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

namespace kestrova::shell {

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor toQColor(Rgb colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

QFont dialogFont(double points, bool bold)
{
    QFont font;
    font.setFamilies({"MS Sans Serif", "Arial", "Liberation Sans"});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont serifFont(double points, bool bold, bool italic)
{
    QFont font;
    font.setFamilies({"Times New Roman", "Liberation Serif"});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    widget->setPalette(palette);
}

void setBackgroundColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void centreOnOwner(QWidget* window, const QWidget& owner)
{
    QRect frame = window->frameGeometry();
    frame.moveCenter(owner.frameGeometry().center());
    window->move(frame.topLeft());
}

} // namespace kestrova::shell
