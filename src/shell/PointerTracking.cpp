#include "shell/PointerTracking.h"

#include <QMouseEvent>
#include <QWidget>

namespace kestrova::shell {

namespace {

QString nameOf(const QWidget* window, const QWidget* widget)
{
    // A control's own parts (none of which has a name) answer for the control.
    while (widget && widget != window && widget->objectName().isEmpty())
        widget = widget->parentWidget();
    return widget && widget != window ? widget->objectName() : QString();
}

} // namespace

void trackPointer(QWidget* window)
{
    window->setMouseTracking(true);
    window->installEventFilter(window);
    for (QWidget* control : window->findChildren<QWidget*>()) {
        control->setMouseTracking(true);
        control->installEventFilter(window);
    }
}

std::optional<QString> pointerTarget(QWidget* window, QObject* watched, const QEvent* event)
{
    if (event->type() != QEvent::Enter && event->type() != QEvent::MouseMove)
        return std::nullopt;
    if (watched != window)
        return nameOf(window, qobject_cast<QWidget*>(watched));
    if (event->type() == QEvent::Enter)
        return QString();
    // The window also sees the moves its controls leave unhandled: the control at the pointer
    // says which one it was.
    const auto* move = static_cast<const QMouseEvent*>(event);
    return nameOf(window, window->childAt(move->position().toPoint()));
}

} // namespace kestrova::shell
