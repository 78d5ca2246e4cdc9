/*
 * Drives the saved-undo-files controller against a recording view and the ReviewWorld machine, and
 * checks the two parallel lists it builds from the .reg files in the Keys folder: one of dates and
 * one of file names. Each test lays out files with saved(). open() then starts the machine, builds
 * the controller on the world's context and the ListsView, and calls activate() to do the listing.
 * A click carries a button and a row. Rows 0 and 1 are the heading rows, so the first file sits at
 * row 2. The scripted user's answers decide each confirmation, and the world's started record
 * shows which program a click launched.
 */
#include "review/SavedUndoFilesController.h"

#include "ReviewWorld.h"
#include "platform/regedit/RegKeyExport.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::testing;
using review::SavedUndoButton;
using system::Answer;
using system::Buttons;

namespace {

// First row of the date list whenever at least one file is listed; the second row is empty in both
// lists.
const std::string Heading = "This list reflects the dates of saved files";

// The window as the controller drives it: its two lists, kept the way it is told.
class ListsView final : public review::SavedUndoFilesView {
  public:
    // Keeps both lists exactly as given, so expectListsInStep can compare the view's copy with
    // what the controller holds.
    void showLists(const std::vector<std::string>& list1, const std::vector<std::string>& list2) override
    {
        dateList = list1;
        fileList = list2;
    }
    // Erases the same index from both lists, the way a deleted file's row goes; row must be in
    // range for both vectors or erase is undefined.
    void removeRow(int row) override
    {
        dateList.erase(dateList.begin() + row);
        fileList.erase(fileList.begin() + row);
    }
    void enableViewAndDelete(bool enabled) override { viewAndDeleteEnabled = enabled; }
    void hideWindow() override { visible = false; }
    void showMainWindow() override { mainWindowShown = true; }

    // These start empty and disabled, with visible true, so a test sees only what the controller
    // changed on the view.
    std::vector<std::string> dateList;
    std::vector<std::string> fileList;
    bool viewAndDeleteEnabled = false;
    bool visible = true;
    bool mainWindowShown = false;
};

class SavedUndoFilesControllerTest : public ::testing::Test {
  protected:
    // A saved file, modified at 10:00 plus `minutes` on a fixed day.
    void saved(std::string_view name, int minutes, std::string_view content = SmallUndoFile)
    {
        // Saved files sit directly in the Keys folder, and the name keeps its case so an
        // upper-case .REG extension can be tested too.
        const std::string path = std::string(KeysFolder) + "\\" + std::string(name);
        world.machine.file(path, content);
        // A fixed day and hour make the listing order and the date text predictable: minutes 1
        // gives the row "2024-03-05 10:01:00".
        setModified(world.machine.hostPath(path), localMoment(2024, 3, 5, 10, minutes, 0));
    }
    // The controller is built only after world.open(), because context() reads the services that
    // open() creates; activate() does the first listing.
    void open()
    {
        world.open();
        files.emplace(world.context(), view);
        files->activate();
    }
    // Checks the controller's lists and the view's copies together, so a row removed from one list
    // but not the other fails.
    void expectListsInStep(const std::vector<std::string>& list1, const std::vector<std::string>& list2)
    {
        EXPECT_EQ(files->dateList(), list1);
        EXPECT_EQ(files->fileList(), list2);
        EXPECT_EQ(view.dateList, list1);
        EXPECT_EQ(view.fileList, list2);
    }
    bool keysFileExists(std::string_view name) const
    {
        // Looks at the host disk directly, so the check does not depend on the controller's own
        // idea of what exists.
        return std::filesystem::exists(world.machine.hostPath(std::string(KeysFolder) + "\\" + std::string(name)));
    }

    ReviewWorld world;
    ListsView view;
    std::optional<review::SavedUndoFilesController> files;
};

// A folder holding only a non-.reg file counts as having no saved files: one placeholder row in
// the date list, an empty file list, and buttons that do nothing.
TEST_F(SavedUndoFilesControllerTest, AMissingOrEmptyFolderShowsTheSingleRowAndDisablesViewAndDelete)
{
    world.machine.file(std::string(KeysFolder) + "\\notes.txt", "not an undo file");
    open();
    expectListsInStep({"No saved reg files to view"}, {});
    EXPECT_FALSE(view.viewAndDeleteEnabled);

    // Row 0 is the placeholder, so none of these clicks may ask a question or start a program.
    for (const auto button : {SavedUndoButton::View, SavedUndoButton::Delete, SavedUndoButton::Restore})
        files->click(button, 0);
    EXPECT_TRUE(world.ui.shown.empty());
    EXPECT_TRUE(world.started.empty());
}

TEST_F(SavedUndoFilesControllerTest, FilesAreListedByDateUnderTheTwoHeadingRows)
{
    // Listing order is by modification time, not by name: 1235.REG at 10:01 comes before 957.reg
    // at 10:02, and notes.txt is left out though it is the newest.
    saved("957.reg", 2);
    saved("1235.REG", 1);
    saved("notes.txt", 3);
    open();
    expectListsInStep({Heading, "", "2024-03-05 10:01:00", "2024-03-05 10:02:00"}, {"", "", "1235.REG", "957.reg"});
    EXPECT_TRUE(view.viewAndDeleteEnabled);
}

TEST_F(SavedUndoFilesControllerTest, HeadingRowsAndNoSelectionAreInert)
{
    saved("957.reg", 1);
    open();
    // Yes is ready for every prompt, so a prompt reached by mistake would go on to act; the test
    // expects none to be shown.
    world.ui.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    // -1 means no selection, 0 and 1 are the heading rows, and 3 is past the only file, which sits
    // at row 2.
    for (const int row : {-1, 0, 1, 3})
        for (const auto button : {SavedUndoButton::View, SavedUndoButton::Delete, SavedUndoButton::Restore})
            files->click(button, row);
    EXPECT_TRUE(world.ui.shown.empty());
    EXPECT_TRUE(world.started.empty());
    EXPECT_TRUE(keysFileExists("957.reg"));
}

TEST_F(SavedUndoFilesControllerTest, DeletingKeepsTheListsInStepAndTheNextRowOpensTheNextFile)
{
    saved("1.reg", 1);
    saved("2.reg", 2);
    saved("3.reg", 3);
    open();

    // Row 3 is the second file by date, 2.reg; a No leaves the file on disk.
    world.ui.answers = {Answer::No};
    files->click(SavedUndoButton::Delete, 3);
    EXPECT_EQ(world.ui.shown.back().text, "Delete the saved file 2.reg dated 2024-03-05 10:02:00?");
    EXPECT_EQ(world.ui.shown.back().buttons, Buttons::YesNo);
    EXPECT_TRUE(keysFileExists("2.reg"));

    world.ui.answers = {Answer::Yes};
    // After Yes the file is gone and both lists lose row 3 together, leaving 1.reg and 3.reg.
    files->click(SavedUndoButton::Delete, 3);
    EXPECT_FALSE(keysFileExists("2.reg"));
    expectListsInStep({Heading, "", "2024-03-05 10:01:00", "2024-03-05 10:03:00"}, {"", "", "1.reg", "3.reg"});

    // Row 3 now holds 3.reg, so View must open that file in Notepad with show style 1, not the
    // deleted one.
    files->click(SavedUndoButton::View, 3);
    EXPECT_EQ(world.started, (std::vector<StartedProgram>{{"notepad.exe", {std::string(KeysFolder) + "\\3.reg"}, 1}}));
}

TEST_F(SavedUndoFilesControllerTest, AFileThatCannotBeDeletedKeepsItsRows)
{
    saved("1.reg", 1);
    open();
    // Replaced, after the listing, by something that cannot simply be removed.
    const auto host = world.machine.hostPath(std::string(KeysFolder) + "\\1.reg");
    // The listed file becomes a folder with content, so the delete after the listing fails.
    std::filesystem::remove(host);
    world.machine.file(std::string(KeysFolder) + "\\1.reg\\inside", "x");

    world.ui.answers = {Answer::Yes};
    files->click(SavedUndoButton::Delete, 2);
    // Two messages: the confirmation and then the failure report naming the file; the rows stay as
    // they were.
    ASSERT_EQ(world.ui.shown.size(), 2u);
    EXPECT_TRUE(world.ui.shown[1].text.starts_with("The saved file 1.reg could not be deleted"))
        << world.ui.shown[1].text;
    expectListsInStep({Heading, "", "2024-03-05 10:01:00"}, {"", "", "1.reg"});
}

TEST_F(SavedUndoFilesControllerTest, RestoreAsksThenTheEditorImportsTheFile)
{
    saved("957.reg", 1);
    open();

    // With no answer scripted, the question is shown and nothing is started.
    files->click(SavedUndoButton::Restore, 2);
    EXPECT_EQ(world.shownTexts(), std::vector<std::string>{"Restore the contents of the file 957.reg dated "
                                                           "2024-03-05 10:01:00 back into the Registry?"});
    EXPECT_TRUE(world.started.empty());

    world.ui.answers = {Answer::Yes};
    // On Yes the registry editor is started on the file, and the key the file names must then
    // exist in the registry.
    files->click(SavedUndoButton::Restore, 2);
    EXPECT_EQ(world.started,
              (std::vector<StartedProgram>{{"regedit.exe", {std::string(KeysFolder) + "\\957.reg"}, 1}}));
    EXPECT_TRUE(platform::exportKeyText(world.opened().registry(), R"(HKEY_LOCAL_MACHINE\Software\Restored)",
                                        platform::RegFileFormat::Regedit4)
                    .ok());
}

// Undo files filed by an earlier version of the program are REGEDIT4 in UTF-8: restored, they
// give back exactly the names and data they were written from (in any other 8-bit file the same
// bytes are text in the machine's code page).
TEST_F(SavedUndoFilesControllerTest, AnOldUtf8UndoFileRestoresExactly)
{
    // An undo file whose key name, value names and data carry raw 8-bit bytes, plus hex(2) and
    // hex(7) values, written in the REGEDIT4 format.
    saved("1235.reg", 1,
          "REGEDIT4\r\n\r\n"
          "[HKEY_LOCAL_MACHINE\\Software\\\xC3\x9Cn\xC3\xAF"
          "code \xE6\x96\x87\xE4\xBB\xB6]\r\n"
          "\"Gr\xC3\xBC\xC3\x9F"
          "e \xE2\x82\xAC\"=\"\xC3\x9Cn\xC3\xAF"
          "c\xC3\xB6"
          "d\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5\"\r\n"
          "\"Expand\"=hex(2):25,41,25,c3,9f,00\r\n"
          "\"Multi\"=hex(7):e6,97,a5,00,00\r\n\r\n");
    open();
    world.ui.answers = {Answer::Yes};
    files->click(SavedUndoButton::Restore, 2);
    const std::string key = "HKEY_LOCAL_MACHINE\\Software\\\xC3\x9Cn\xC3\xAF"
                            "code \xE6\x96\x87\xE4\xBB\xB6";
    // The key is exported in Version 5 format and compared in full, so any changed byte in a name
    // or in data fails the test.
    const auto restored = platform::exportKeyText(world.opened().registry(), key, platform::RegFileFormat::Version5);
    ASSERT_TRUE(restored.ok()) << restored.error().describe();
    // Values come back in the order the export writes them, not the order of the file.
    EXPECT_EQ(restored.value(), "Windows Registry Editor Version 5.00\r\n\r\n[" + key +
                                    "]\r\n"
                                    "\"Expand\"=hex(2):25,00,41,00,25,00,df,00,00,00\r\n"
                                    "\"Gr\xC3\xBC\xC3\x9F"
                                    "e \xE2\x82\xAC\"=\"\xC3\x9Cn\xC3\xAF"
                                    "c\xC3\xB6"
                                    "d\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5\"\r\n"
                                    "\"Multi\"=hex(7):e5,65,00,00,00,00\r\n\r\n");
}

TEST_F(SavedUndoFilesControllerTest, AMissingProgramIsNamed)
{
    saved("957.reg", 1);
    // Both program files are removed before the machine opens, so neither program can be launched.
    std::filesystem::remove(world.machine.hostPath(R"(C:\windows\notepad.exe)"));
    std::filesystem::remove(world.machine.hostPath(R"(C:\windows\regedit.exe)"));
    open();
    world.ui.answers = {Answer::Yes};
    files->click(SavedUndoButton::View, 2);
    files->click(SavedUndoButton::Restore, 2);
    // Only the two not-found messages appear, so the missing editor is reported before Restore
    // would ask its question.
    EXPECT_EQ(world.shownTexts(),
              (std::vector<std::string>{"Notepad.exe cannot be found", "RegEdit.exe cannot be found"}));
    EXPECT_TRUE(world.started.empty());
}

TEST_F(SavedUndoFilesControllerTest, CancelGoesBackAndTheNextOpeningListsNewFiles)
{
    saved("1.reg", 1);
    open();
    // Cancel hides this window and shows the main one.
    files->click(SavedUndoButton::Cancel, -1);
    EXPECT_FALSE(view.visible);
    EXPECT_TRUE(view.mainWindowShown);

    // A file saved after the first listing shows up on the next activate, so the lists are rebuilt
    // each time.
    saved("2.reg", 2);
    files->activate();
    expectListsInStep({Heading, "", "2024-03-05 10:01:00", "2024-03-05 10:02:00"}, {"", "", "1.reg", "2.reg"});
}

} // namespace
