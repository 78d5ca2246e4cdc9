/*
 * Checks that the clickable label can be reached with Tab and emits clicked once for a fresh
 * Return, Enter or Space press, but not for an auto-repeated Space or for any other key.
 */
#include "shell/ClickableLabel.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

using kestrova::shell::ClickableLabel;

TEST(ClickableLabelTest, TheKeysOfAButtonStartItAndNoOthers)
{
    kestrova::testing::ensureQtApplication();
    ClickableLabel label("Help", nullptr);
    EXPECT_TRUE(label.focusPolicy() & Qt::TabFocus) << "Tab reaches it";
    int clicks = 0;
    QObject::connect(&label, &ClickableLabel::clicked, [&clicks] { ++clicks; });
    const struct {
        int key;
        bool autoRepeat;
        int clicks;
    } cases[] = {
        {Qt::Key_Return, false, 1}, {Qt::Key_Enter, false, 1}, {Qt::Key_Space, false, 1},
        {Qt::Key_Space, true, 0}, // a key held down starts it once, not again and again
        {Qt::Key_A, false, 0},      {Qt::Key_Escape, false, 0},
    };
    for (const auto& each : cases) {
        // Reset for each case so that the count holds only the clicks from this case's single key
        // press.
        clicks = 0;
        QKeyEvent press(QEvent::KeyPress, each.key, Qt::NoModifier, QString(), each.autoRepeat);
        // sendEvent delivers the event synchronously, so the click count is already final when it
        // is checked below.
        QCoreApplication::sendEvent(&label, &press);
        EXPECT_EQ(clicks, each.clicks) << each.key << (each.autoRepeat ? " repeated" : "");
    }
}

} // namespace
