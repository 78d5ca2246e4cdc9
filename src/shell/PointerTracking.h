// The pointer movement of a window, reported per control as the windows' hover rules need it:
// which named control the pointer is over.
#pragma once

#include <QString>

#include <optional>

class QEvent;
class QObject;
class QWidget;

namespace kestrova::shell {

// Makes `window` see the pointer entering and moving over itself and every control in it; the
// window's eventFilter then asks pointerTarget.
void trackPointer(QWidget* window);

// For an Enter or MouseMove event of a tracked control or of the window itself: the name of the
// control under the pointer, "" for the window's background. No value for any other event.
std::optional<QString> pointerTarget(QWidget* window, QObject* watched, const QEvent* event);

} // namespace kestrova::shell
