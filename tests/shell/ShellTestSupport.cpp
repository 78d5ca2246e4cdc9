/*
 * Gives the shell tests their single QApplication and the input they fake. Pointer, click and key
 * events are built by hand and delivered with QCoreApplication::sendEvent, so each is handled
 * before its helper returns and no event loop has to run. ensureQtApplication must come first,
 * since no widget can exist without the application.
 */
#include "ShellTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kestrova::testing {

namespace {

// A test that ended the program called QCoreApplication::exit(), after which every event loop
// returns at once (a dialog would not wait for its answer) until the application's own loop has
// run again: it is run for a moment, ended by a timer.
void clearAnEndOfTheProgram()
{
    QEventLoop probe;
    QTimer::singleShot(0, &probe, &QEventLoop::quit);
    // exec() gives 0 when the zero-delay timer quits it; -1 means it came back without running, so
    // an earlier exit() is still in force.
    if (probe.exec() != -1)
        return;
    // The timer is parented to the application, so it fires inside QCoreApplication::exec and ends
    // it.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

void ensureQtApplication()
{
    if (QApplication::instance()) {
        clearAnEndOfTheProgram();
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must outlive it; static storage does
    // that.
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    // Lives as long as the test program: widgets of every test are made under it.
    new QApplication(argc, argv);
    // Tests close their windows, and the last close would otherwise quit the application.
    QApplication::setQuitOnLastWindowClosed(false);
}

namespace {

void sendMove(QWidget* widget, QPointF local)
{
    QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

} // namespace

void hoverAt(QWidget* widget, QPointF at)
{
    QEnterEvent enter(at, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &enter);
    sendMove(widget, at);
}

void hover(QWidget* control)
{
    hoverAt(control, QRectF(control->rect()).center());
}

void click(QWidget* control)
{
    // QRectF's centre is the true middle: for a 100 by 20 control it is (50, 10), where
    // QRect::center would give (49, 9).
    const QPointF middle = QRectF(control->rect()).center();
    const QPointF global = control->mapToGlobal(middle);
    QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Once the button is released none is held, so buttons is empty while button still names the
    // left one.
    QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &press);
    QCoreApplication::sendEvent(control, &release);
}

void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

std::vector<QWidget*> tabChain(QWidget* window)
{
    std::vector<QWidget*> reached;
    QWidget* first = window->focusWidget();
    if (!first)
        return reached;
    QWidget* current = first;
    // Each turn records the focused widget, sends it Tab and reads where focus went. The walk ends
    // when focus returns to the first widget, is lost, or 200 widgets are recorded, so a loop that
    // skips the first still ends.
    do {
        reached.push_back(current);
        pressKey(current, Qt::Key_Tab);
        current = window->focusWidget();
    } while (current && current != first && reached.size() < 200);
    return reached;
}

namespace {

double luminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        // Turns a gamma-encoded channel from 0 to 1 into linear light: 0 stays 0 and 1 stays 1.
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

} // namespace

double contrastRatio(const QColor& first, const QColor& second)
{
    const double one = luminance(first);
    const double other = luminance(second);
    // The order of the colours does not matter; white against black gives (1 + 0.05) / (0 + 0.05)
    // = 21.
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

double captionContrast(QWidget* window, QLabel* caption)
{
    const QRect area(caption->mapTo(window, QPoint(0, 0)), caption->size());
    const QImage withText = window->grab(area).toImage();
    const QString text = caption->text();
    // Grabbing again with the text cleared gives the pixels behind it; the text is put back
    // straight after.
    caption->setText(QString());
    const QImage behind = window->grab(area).toImage();
    caption->setText(text);
    // Starting at 1, the ratio of identical pixels, a caption that changes no pixel reports 1.
    double highest = 1;
    for (int y = 0; y < withText.height(); ++y)
        for (int x = 0; x < withText.width(); ++x)
            highest = std::max(highest, contrastRatio(withText.pixelColor(x, y), behind.pixelColor(x, y)));
    return highest;
}

QRect screenRect(const QWidget& control)
{
    return {control.mapToGlobal(QPoint(0, 0)), control.size()};
}

} // namespace kestrova::testing
