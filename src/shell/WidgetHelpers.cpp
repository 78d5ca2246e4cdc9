/*
 * Small Qt helpers that convert the program's strings and colours, build fonts, set palette
 * colours, give dialogs their shared window flags, place windows relative to the screen, an owner
 * or a control, and wire up the Enter and Escape keys. The Escape handling is an event filter
 * whose parent is the window, so the filter lives exactly as long as the window does.
 */
#include "shell/WidgetHelpers.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace kestrova::shell {

QString toQString(std::string_view text)
{
    // The explicit length lets a string_view that is not null-terminated, or that holds NUL bytes,
    // convert correctly; the bytes are read as UTF-8.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor toQColor(Rgb colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

QFont dialogFont(double points, bool bold)
{
    QFont font;
    // Qt uses the first family in the list that is installed.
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
    // Disabled text is always this grey, whatever colour was passed in.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    widget->setPalette(palette);
}

void setBackgroundColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without auto-fill, a child widget does not paint its Window colour, and the parent shows
    // through.
    widget->setAutoFillBackground(true);
}

void setUpDialog(QWidget* dialog, const QString& caption, QSize size)
{
    // CustomizeWindowHint with only the title hint gives a title bar that has no close, minimise
    // or maximise buttons.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setWindowTitle(caption);
    dialog->setFixedSize(size);
}

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, the window stays where it is.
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

void placeClearOf(QWidget* window, const QWidget& owner, const QWidget& control)
{
    constexpr int Gap = 8;
    // The control's origin is mapped to screen coordinates so it can be compared with the owner's
    // frame and the screen's area.
    const QRect line(control.mapToGlobal(QPoint(0, 0)), control.size());
    QRect frame = window->frameGeometry();
    frame.moveCenter(owner.frameGeometry().center());
    // For example, with the control at screen y 100 and 20 high, its bottom row is 119 and the
    // window's top goes to 128. If that runs past the screen, the window's bottom goes to 91,
    // above the control.
    frame.moveTop(line.bottom() + 1 + Gap);
    const QScreen* screen = owner.screen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        if (frame.bottom() > room.bottom())
            frame.moveBottom(line.top() - 1 - Gap);
        // A screen too small for either leaves the window where the whole of it can be seen.
        frame.moveTop(std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - frame.height() + 1)));
        frame.moveLeft(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() - frame.width() + 1)));
    }
    window->move(frame.topLeft());
}

void startButtonsOnEnter(QWidget* window)
{
    // Outside a QDialog a push button takes Enter only when it is marked as a default button.
    for (auto* button : window->findChildren<QPushButton*>())
        button->setAutoDefault(true);
}

namespace {

// Sees the Escape key that the window's controls leave alone: a key a control does not take
// goes on to its parents, up to the window.
class EscapeKey : public QObject {
  public:
    // The window owns the filter. The wayBack widget is held by reference, so it must live as long
    // as the window.
    EscapeKey(QWidget* window, const QWidget& wayBack, std::function<void()> goBack)
        : QObject(window), m_wayBack(wayBack), m_goBack(std::move(goBack))
    {
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every event other than an Escape key press goes on to the default handling.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return QObject::eventFilter(watched, event);
        if (m_wayBack.isVisible() && m_wayBack.isEnabled())
            m_goBack();
        // Escape is consumed even when the way back is hidden or disabled, so it goes no further.
        return true;
    }

  private:
    const QWidget& m_wayBack;
    std::function<void()> m_goBack;
};

} // namespace

void onEscape(QWidget* window, const QWidget& wayBack, std::function<void()> goBack)
{
    // Qt runs the filter installed last first, and because it consumes Escape, a second call on
    // the same window takes Escape over from the first.
    window->installEventFilter(new EscapeKey(window, wayBack, std::move(goBack)));
}

void clickOnEscape(QWidget* window, QAbstractButton* button)
{
    // The same button both decides whether Escape acts and receives the click.
    onEscape(window, *button, [button] { button->click(); });
}

} // namespace kestrova::shell
