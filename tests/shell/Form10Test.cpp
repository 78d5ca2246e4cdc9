/*
 * Tests the saved-registry-files window opened from the main window's Label12. List1 shows heading
 * rows and the files' dates, and the hidden List2 holds the matching file names row for row.
 * Buttons 0 to 3 (View, Delete, Cancel, Restore) act on List1's current row, which clickOnRow sets
 * before clicking. The tests check that heading rows do nothing, that deleting keeps both lists
 * aligned, and that Restore imports a file after Yes.
 */
#include "shell/Form10.h"

#include "ReviewShell.h"
#include "shell/TextWindow.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

using namespace kestrova;
using namespace kestrova::testing;
using system::Answer;

namespace {

class Form10Test : public ReviewShell {
  protected:
    void openWindow()
    {
        start();
        click(control("Label12"));
        window = control<shell::Form10>("Form10");
        List1 = control<QListWidget>("List1", window);
        List2 = control<QListWidget>("List2", window);
    }
    // Buttons are found by the object name "Command1(n)". The result is null when no such button
    // exists, which the caption test asserts against.
    QPushButton* button(int index) const { return window->findChild<QPushButton*>(QString("Command1(%1)").arg(index)); }
    static QStringList rows(const QListWidget* list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
    // The buttons act on List1's current row, so the row is selected before the click.
    void clickOnRow(int button, int row)
    {
        List1->setCurrentRow(row);
        click(this->button(button));
    }

    shell::Form10* window = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
};

TEST_F(Form10Test, ACaptionedWindowWithoutControlBoxWithItsButtons)
{
    openWindow();
    EXPECT_EQ(window->windowTitle(), "NT Kestrova");
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(List2->isVisible());
    const QStringList captions = {"View", "Delete", "Cancel", "Restore"};
    for (int index = 0; index < 4; ++index) {
        ASSERT_NE(button(index), nullptr) << index;
        EXPECT_EQ(button(index)->text(), captions[index]);
    }
}

TEST_F(Form10Test, WithoutSavedFilesOnlyCancelAndRestoreAreEnabled)
{
    openWindow();
    // With no files, List1 shows a single placeholder row and List2 stays empty.
    EXPECT_EQ(rows(List1), QStringList{"No saved reg files to view"});
    EXPECT_EQ(List2->count(), 0);
    EXPECT_FALSE(button(0)->isEnabled());
    EXPECT_FALSE(button(1)->isEnabled());
    EXPECT_TRUE(button(2)->isEnabled());
    EXPECT_TRUE(button(3)->isEnabled());
    // Restore on the placeholder row must show no message at all.
    clickOnRow(3, 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Form10Test, HeadingRowsAreInertAndDeletingKeepsTheListsInStep)
{
    for (const char* name : {"1.reg", "2.reg", "3.reg"})
        machine.file(std::string(KeysFolder) + "\\" + name, SmallUndoFile);
    openWindow();
    // Two heading rows plus one row per file gives 2 + 3 = 5.
    ASSERT_EQ(List1->count(), 5);
    EXPECT_EQ(List1->item(0)->text(), "This list reflects the dates of saved files");
    EXPECT_EQ(List1->item(1)->text(), "");
    EXPECT_EQ(rows(List2), (QStringList{"", "", "1.reg", "2.reg", "3.reg"}));

    // Three Yes answers are queued, but since heading rows are inert, none should be used.
    shell->prompter().scriptedAnswers = {Answer::Yes, Answer::Yes, Answer::Yes};
    // View, Delete and Restore are each clicked on both heading rows.
    for (const int row : {0, 1})
        for (const int index : {0, 1, 3})
            clickOnRow(index, row);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(shell->textWindows().isEmpty());

    // Captured before the delete so the test can check that the third file's date moves up from
    // row 4 to row 3.
    const QString dateOfThird = List1->item(4)->text();
    // Files start at row 2, so row 3 is the second file, 2.reg.
    clickOnRow(1, 3);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].starts_with("Delete the saved file 2.reg dated ")) << messages()[0];
    EXPECT_FALSE(std::filesystem::exists(keysFile("2.reg")));
    EXPECT_EQ(rows(List2), (QStringList{"", "", "1.reg", "3.reg"}));
    EXPECT_EQ(List1->count(), 4);
    EXPECT_EQ(List1->item(3)->text(), dateOfThird);

    // After the delete, row 3 holds 3.reg, so View must open that file.
    clickOnRow(0, 3);
    ASSERT_EQ(shell->textWindows().size(), 1);
    EXPECT_EQ(shell->textWindows()[0]->windowsPath(), std::string(KeysFolder) + "\\3.reg");
}

TEST_F(Form10Test, RestoreImportsTheSelectedFileAfterYes)
{
    machine.file(std::string(KeysFolder) + "\\957.reg", SmallUndoFile);
    openWindow();
    shell->prompter().scriptedAnswers = {Answer::Yes};
    // Row 2 is the first file row, here the only file, 957.reg.
    clickOnRow(3, 2);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].starts_with("Restore the contents of the file 957.reg dated ")) << messages()[0];
    EXPECT_TRUE(restoredKeyExists());
}

TEST_F(Form10Test, ClosingItGoesBackToTheMainWindow)
{
    openWindow();
    // Closing the window hides it and leaves the main window shown.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(mainWindow->isVisible());
}

} // namespace
