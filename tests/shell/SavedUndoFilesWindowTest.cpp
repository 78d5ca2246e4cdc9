/*
 * Opens the saved-undo-files window through the main window's viewSavedKeys tool and checks its
 * caption, buttons and lists. The date list and the hidden file list run row for row in step, two
 * heading rows first. clickOnRow selects a date row and presses a button, so every check goes
 * through the row a user would pick. Deleting drops the row from both lists, View opens a text
 * window on the file, and Restore imports after Yes.
 */
#include "shell/SavedUndoFilesWindow.h"

#include "ReviewShell.h"
#include "shell/TextWindow.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

using namespace kestrova;
using namespace kestrova::testing;
using system::Answer;

namespace {

class SavedUndoFilesWindowTest : public ReviewShell {
  protected:
    void openWindow()
    {
        start();
        click(control("viewSavedKeys"));
        window = control<shell::SavedUndoFilesWindow>("savedUndoFilesWindow");
        dateList = control<QListWidget>("dateList", window);
        fileList = control<QListWidget>("fileList", window);
    }
    // View, Delete, Cancel and Restore.
    QPushButton* button(int index) const
    {
        // Index order is 0 View, 1 Delete, 2 Cancel and 3 Restore.
        static const char* const names[] = {"viewButton", "deleteButton", "cancelButton", "restoreButton"};
        return window->findChild<QPushButton*>(names[index]);
    }
    static QStringList rows(const QListWidget* list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
    void clickOnRow(int button, int row)
    {
        // Only the date list's current row is set; the pressed button takes the file from the file
        // list at the same row.
        dateList->setCurrentRow(row);
        click(this->button(button));
    }

    shell::SavedUndoFilesWindow* window = nullptr;
    QListWidget* dateList = nullptr;
    QListWidget* fileList = nullptr;
};

TEST_F(SavedUndoFilesWindowTest, ACaptionedWindowWithoutControlBoxWithItsButtons)
{
    openWindow();
    EXPECT_EQ(window->windowTitle(), "NT Kestrova");
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(fileList->isVisible());
    const QStringList captions = {"View", "Delete", "Cancel", "Restore"};
    for (int index = 0; index < 4; ++index) {
        ASSERT_NE(button(index), nullptr) << index;
        EXPECT_EQ(button(index)->text(), captions[index]);
    }
}

TEST_F(SavedUndoFilesWindowTest, WithoutSavedFilesOnlyCancelAndRestoreAreEnabled)
{
    openWindow();
    // With no saved file the date list shows one placeholder row, and Restore on it shows no
    // message.
    EXPECT_EQ(rows(dateList), QStringList{"No saved reg files to view"});
    EXPECT_EQ(fileList->count(), 0);
    EXPECT_FALSE(button(0)->isEnabled());
    EXPECT_FALSE(button(1)->isEnabled());
    EXPECT_TRUE(button(2)->isEnabled());
    EXPECT_TRUE(button(3)->isEnabled());
    clickOnRow(3, 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(SavedUndoFilesWindowTest, HeadingRowsAreInertAndDeletingKeepsTheListsInStep)
{
    for (const char* name : {"1.reg", "2.reg", "3.reg"})
        machine.file(std::string(KeysFolder) + "\\" + name, SmallUndoFile);
    openWindow();
    // Two heading rows plus three files make five rows.
    ASSERT_EQ(dateList->count(), 5);
    EXPECT_EQ(dateList->item(0)->text(), "This list reflects the dates of saved files");
    EXPECT_EQ(dateList->item(1)->text(), "");
    EXPECT_EQ(rows(fileList), (QStringList{"", "", "1.reg", "2.reg", "3.reg"}));

    // Yes answers are ready for any question, yet none is asked: View, Delete and Restore do
    // nothing on heading rows 0 and 1.
    shell->prompter().scriptedAnswers = {Answer::Yes, Answer::Yes, Answer::Yes};
    for (const int row : {0, 1})
        for (const int index : {0, 1, 3})
            clickOnRow(index, row);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(shell->textWindows().isEmpty());

    // 3.reg's date sits on row 4; once 2.reg on row 3 is deleted it must move up to row 3.
    const QString dateOfThird = dateList->item(4)->text();
    clickOnRow(1, 3);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].starts_with("Delete the saved file 2.reg dated ")) << messages()[0];
    EXPECT_FALSE(std::filesystem::exists(keysFile("2.reg")));
    EXPECT_EQ(rows(fileList), (QStringList{"", "", "1.reg", "3.reg"}));
    EXPECT_EQ(dateList->count(), 4);
    EXPECT_EQ(dateList->item(3)->text(), dateOfThird);

    // Row 3 now holds 3.reg, so View opens that file.
    clickOnRow(0, 3);
    ASSERT_EQ(shell->textWindows().size(), 1);
    EXPECT_EQ(shell->textWindows()[0]->windowsPath(), std::string(KeysFolder) + "\\3.reg");
}

TEST_F(SavedUndoFilesWindowTest, RestoreImportsTheSelectedFileAfterYes)
{
    machine.file(std::string(KeysFolder) + "\\957.reg", SmallUndoFile);
    openWindow();
    shell->prompter().scriptedAnswers = {Answer::Yes};
    // Row 2 is the first file row, here 957.reg.
    clickOnRow(3, 2);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].starts_with("Restore the contents of the file 957.reg dated ")) << messages()[0];
    EXPECT_TRUE(restoredKeyExists());
}

TEST_F(SavedUndoFilesWindowTest, ClosingItGoesBackToTheMainWindow)
{
    openWindow();
    // Closing the window directly also brings the main window back, just as Cancel does.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(mainWindow->isVisible());
}

} // namespace
