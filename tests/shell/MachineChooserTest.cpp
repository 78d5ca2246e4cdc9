// The prefix chooser driven offscreen: chosen with the keyboard, with a double click or with the
// Open button, starting on the preselected row; Escape chooses none.
#include "shell/MachineChooser.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

using namespace kestrova;
using shell::ChooserRow;
using shell::MachineChooser;

namespace {

// Three rows whose text and tooltip the list must show unchanged; the number passed with them to
// the chooser picks the row it starts on.
const std::vector<ChooserRow> Rows = {
    {"Wine - /home/u/.wine", "win64, registry 2 KiB"},
    {"Bottles: Office - /home/u/.local/share/bottles/bottles/Office", "win32, registry 3 MiB"},
    {"Sample machine - /home/u/.local/share/kestrova/sample-machine", "win64, registry 40 KiB"},
};

// Sends a press and then a release of key straight to widget, without an event loop, so the
// handlers have run and the dialog's result can be checked on the next line.
void press(QWidget* widget, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QApplication::sendEvent(widget, &up);
}

// Plays a double click on the centre of row the way a window system delivers it: press, release,
// double click, release. The left button is held during press and double click and none is held
// after each release. The events go to the viewport because that is the widget of a list that
// receives mouse input.
void doubleClickRow(QListWidget* list, int row)
{
    QWidget* viewport = list->viewport();
    const QPointF at = QRectF(list->visualItemRect(list->item(row))).center();
    const QPointF global = viewport->mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
}

// Each test needs the one application object before it creates a widget.
class MachineChooserTest : public ::testing::Test {
  protected:
    void SetUp() override { kestrova::testing::ensureQtApplication(); }
};

} // namespace

TEST_F(MachineChooserTest, ListsEveryPrefixAndStartsOnThePreselectedRow)
{
    MachineChooser chooser(Rows, 2);
    ASSERT_EQ(chooser.list()->count(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(chooser.list()->item(row)->text().toStdString(), Rows[static_cast<std::size_t>(row)].text);
        EXPECT_EQ(chooser.list()->item(row)->toolTip().toStdString(), Rows[static_cast<std::size_t>(row)].tooltip);
    }
    EXPECT_EQ(chooser.list()->currentRow(), 2);
    EXPECT_EQ(chooser.chosenRow(), std::nullopt); // not answered yet
}

TEST_F(MachineChooserTest, TheArrowKeysAndEnterChooseARow)
{
    MachineChooser chooser(Rows, 0);
    chooser.show();
    // Starting on row 0, Down moves to row 1 and Return accepts, so the chosen row is 1.
    press(chooser.list(), Qt::Key_Down);
    press(chooser.list(), Qt::Key_Return);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.chosenRow(), 1u);
}

TEST_F(MachineChooserTest, ADoubleClickChoosesTheRowClicked)
{
    MachineChooser chooser(Rows, 0);
    chooser.show();
    // The chooser starts on row 0 but row 2 is clicked, which shows that the clicked row is chosen
    // rather than the row the chooser started on.
    doubleClickRow(chooser.list(), 2);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.chosenRow(), 2u);
}

TEST_F(MachineChooserTest, TheOpenButtonChoosesTheCurrentRowAndEscapeChoosesNone)
{
    MachineChooser opened(Rows, 1);
    opened.show();
    // Nothing was moved, so Open accepts the preselected row 1.
    kestrova::testing::click(opened.openButton());
    EXPECT_EQ(opened.chosenRow(), 1u);

    MachineChooser escaped(Rows, 1);
    escaped.show();
    press(escaped.list(), Qt::Key_Escape);
    EXPECT_EQ(escaped.result(), QDialog::Rejected);
    EXPECT_EQ(escaped.chosenRow(), std::nullopt);
}

TEST_F(MachineChooserTest, ChooseMachineWaitsForTheAnswer)
{
    // The window is modal: the keys reach it once it is shown and waiting.
    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<MachineChooser*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        press(chooser->list(), Qt::Key_Up);
        press(chooser->list(), Qt::Key_Return);
    });
    EXPECT_EQ(shell::chooseMachine(Rows, 2), 1u);

    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<MachineChooser*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        // Rejecting the window makes chooseMachine return no row.
        chooser->reject();
    });
    EXPECT_EQ(shell::chooseMachine(Rows, 0), std::nullopt);
}
