/*
 * Clicks the main window's viewRegistryChanges, undoRegistryChanges and viewSavedKeys tools on a
 * program started as the launcher starts it. Messages are answered by the script, and the registry
 * editor answers its own question. The first view files a copy of the undo file under Keys and
 * opens a text window, and later views in the same run only open it. A missing undo file only
 * produces a message, and an undo imports only after Ok. The saved-undo-files window takes the
 * main window's place and is reused when opened again.
 */
#include "ReviewShell.h"

#include "shell/SavedUndoFilesWindow.h"
#include "shell/TextWindow.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include <fstream>
#include <sstream>

using namespace kestrova;
using namespace kestrova::testing;
using system::Answer;

namespace {

// The filed name follows this prefix and the message ends with ".reg.".
const std::string FilingMessage = "The current Kvundo.reg file will be saved as c:\\program files\\nt kestrova\\keys\\";

// Reads the whole file in binary, so the \r\n line ends stay for an exact comparison with
// SmallUndoFile.
std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ReviewTest : public ReviewShell {};

TEST_F(ReviewTest, TheFirstViewFilesTheUndoFileUnderTheNameShownThenOpensIt)
{
    machine.file(UndoFile, SmallUndoFile);
    start();
    click(control("viewRegistryChanges"));

    ASSERT_EQ(messages().size(), 1u);
    const std::string shown = messages()[0];
    ASSERT_TRUE(shown.starts_with(FilingMessage) && shown.ends_with(".reg.")) << shown;
    // The name lies between the prefix and the final period: a message ending in "keys\957.reg."
    // gives "957.reg".
    const std::string name = shown.substr(FilingMessage.size(), shown.size() - FilingMessage.size() - 1);
    EXPECT_EQ(readText(keysFile(name)), SmallUndoFile) << name;
    EXPECT_TRUE(shell->mainWindowState().undoFileFiled);
    ASSERT_EQ(shell->textWindows().size(), 1);
    EXPECT_EQ(shell->textWindows()[0]->windowsPath(), UndoFile);

    // Viewed again in the same run: straight to Notepad.
    click(control("viewRegistryChanges"));
    EXPECT_EQ(messages().size(), 1u);
    // The second view files nothing more: Keys still holds one file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(machine.hostPath(KeysFolder)), {}), 1);
    EXPECT_EQ(shell->textWindows().size(), 2);
}

TEST_F(ReviewTest, ViewingOrUndoingWithoutAnUndoFileOnlySaysSo)
{
    start();
    click(control("viewRegistryChanges"));
    click(control("undoRegistryChanges"));
    EXPECT_EQ(messages(), (std::vector<std::string>{"There is no undo file to view.", "There is no undo file."}));
    EXPECT_TRUE(shell->textWindows().isEmpty());
    EXPECT_TRUE(editorShown.empty());
}

TEST_F(ReviewTest, UndoImportsOnlyAfterOk)
{
    machine.file(UndoFile, SmallUndoFile);
    start();
    click(control("undoRegistryChanges"));
    ASSERT_EQ(messages().size(), 1u);
    // The first click has no scripted answer, and nothing is imported.
    EXPECT_TRUE(messages()[0].starts_with("Do you want to undo the changes made to the Registry on ")) << messages()[0];
    EXPECT_TRUE(editorShown.empty()) << "Cancel starts nothing";
    EXPECT_FALSE(restoredKeyExists());

    shell->prompter().scriptedAnswers = {Answer::Ok};
    click(control("undoRegistryChanges"));
    // The editor records its question, prefixed with "? ", and then its outcome message.
    EXPECT_EQ(editorShown.size(), 2u) << "the editor's question and its outcome";
    EXPECT_TRUE(restoredKeyExists());
}

TEST_F(ReviewTest, ViewSavedKeysPutsTheSavedUndoFilesWindowInTheMainWindowsPlace)
{
    start();
    click(control("viewSavedKeys"));
    auto* window = control<shell::SavedUndoFilesWindow>("savedUndoFilesWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(mainWindow->isVisible());
    EXPECT_TRUE(window->isVisible());

    click(control<QPushButton>("cancelButton", window));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(mainWindow->isVisible());

    // Opened again: the same window, its lists read afresh.
    machine.file(std::string(KeysFolder) + "\\957.reg", SmallUndoFile);
    click(control("viewSavedKeys"));
    EXPECT_EQ(mainWindow->findChildren<shell::SavedUndoFilesWindow*>().size(), 1);
    // Two heading rows plus 957.reg, which shows that the lists were read again when the window
    // reopened.
    EXPECT_EQ(control<QListWidget>("fileList", window)->count(), 3);
}

} // namespace
