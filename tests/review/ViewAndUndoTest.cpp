/*
 * Tests viewing and undoing the current undo file through the review functions, on the ReviewWorld
 * machine with its scripted user. On the first call with an undo file present, viewChanges copies
 * that file into the Keys folder under a name built from the given time of day, and sets the
 * caller's flag once the copy is filed. Later calls only open Notepad. undoChanges asks with the
 * undo file's date and, on Ok, hands the file to the registry editor, which imports it.
 */
#include "review/ViewAndUndo.h"

#include "ReviewWorld.h"
#include "platform/regedit/RegKeyExport.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::testing;
using system::TimeOfDay;
using system::Answer;
using system::Buttons;

namespace {

// This time of day gives the filed name 1439.reg, and {14, 5, 0} would give 1450.reg.
constexpr TimeOfDay At140309{14, 3, 9};
// The message ends with the chosen file name and a full stop, under a lower-case folder path.
const std::string FilingMessage = "The current Kvundo.reg file will be saved as c:\\program files\\nt kestrova\\keys\\";

class ViewAndUndoTest : public ::testing::Test {
  protected:
    void withUndoFile() { world.machine.file(UndoFile, SmallUndoFile); }
    std::filesystem::path keysFile(std::string_view name) const
    {
        return world.machine.hostPath(std::string(KeysFolder) + "\\" + std::string(name));
    }
    // Notepad opens the undo file in place, not the filed copy, with show style 3.
    StartedProgram notepadOnUndoFile() const { return {"notepad.exe", {std::string(UndoFile)}, 3}; }

    ReviewWorld world;
    bool undoFileFiled = false;
};

TEST_F(ViewAndUndoTest, WithoutAnUndoFileNothingButTheMessageHappens)
{
    world.open();
    // With no undo file both calls stop at their message: no program starts, the flag stays false,
    // and the Keys folder is not created.
    review::viewChanges(world.context(), undoFileFiled, At140309);
    review::undoChanges(world.context());
    EXPECT_EQ(world.shownTexts(),
              (std::vector<std::string>{"There is no undo file to view.", "There is no undo file."}));
    EXPECT_TRUE(world.started.empty());
    EXPECT_FALSE(undoFileFiled);
    EXPECT_FALSE(std::filesystem::exists(world.machine.hostPath(KeysFolder)));
}

class FirstViewTest : public ViewAndUndoTest, public ::testing::WithParamInterface<Answer> {};

// Either answer files the copy: the message only tells where it goes.
TEST_P(FirstViewTest, FilesACopyUnderTheNameShownThenOpensNotepad)
{
    withUndoFile();
    world.open();
    // The message has OkCancel buttons, but either answer goes on to file the copy and open
    // Notepad.
    world.ui.answers = {GetParam()};
    review::viewChanges(world.context(), undoFileFiled, At140309);

    ASSERT_EQ(world.ui.shown.size(), 1u);
    EXPECT_EQ(world.ui.shown[0].text, FilingMessage + "1439.reg.");
    EXPECT_EQ(world.ui.shown[0].buttons, Buttons::OkCancel);
    EXPECT_EQ(readFile(keysFile("1439.reg")), SmallUndoFile);
    EXPECT_EQ(world.started, std::vector<StartedProgram>{notepadOnUndoFile()});
    EXPECT_TRUE(undoFileFiled);
}

INSTANTIATE_TEST_SUITE_P(Answers, FirstViewTest, ::testing::Values(Answer::Ok, Answer::Cancel));

TEST_F(ViewAndUndoTest, ATakenNameIsNeverReplaced)
{
    withUndoFile();
    // An existing 1439.REG counts as taken even though its case differs, so the copy gets the _2
    // suffix and the old file's text is kept.
    world.machine.file(std::string(KeysFolder) + "\\1439.REG", "a copy of another day");
    world.open();
    review::viewChanges(world.context(), undoFileFiled, At140309);

    EXPECT_EQ(world.shownTexts(), std::vector<std::string>{FilingMessage + "1439_2.reg."});
    EXPECT_EQ(readFile(keysFile("1439.REG")), "a copy of another day");
    EXPECT_EQ(readFile(keysFile("1439_2.reg")), SmallUndoFile);
}

TEST_F(ViewAndUndoTest, ASecondViewFilesNothingAndAsksNothing)
{
    withUndoFile();
    world.open();
    review::viewChanges(world.context(), undoFileFiled, At140309);
    // The flag set by the first view stops the second view from filing or asking, though its later
    // time would give another name; Notepad still opens both times.
    review::viewChanges(world.context(), undoFileFiled, {14, 5, 0});

    EXPECT_EQ(world.ui.shown.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(keysFile("1450.reg")));
    EXPECT_EQ(world.started, (std::vector<StartedProgram>{notepadOnUndoFile(), notepadOnUndoFile()}));
}

TEST_F(ViewAndUndoTest, ACopyThatFailsIsReportedAndFiledAtTheNextView)
{
    withUndoFile();
    // A file where the Keys folder should be: the folder cannot be made.
    world.machine.file(KeysFolder, "in the way");
    world.open();
    review::viewChanges(world.context(), undoFileFiled, At140309);

    ASSERT_EQ(world.ui.shown.size(), 2u);
    EXPECT_TRUE(world.ui.shown[1].text.starts_with("The current Kvundo.reg file could not be saved as "))
        << world.ui.shown[1].text;
    EXPECT_FALSE(undoFileFiled) << "a later cleaning run would replace the undo file that was never filed";
    // A failed copy still opens Notepad and leaves the flag false, so the next view tries the copy
    // again.
    EXPECT_EQ(world.started, std::vector<StartedProgram>{notepadOnUndoFile()});

    // With the blocking file gone, the same call files the copy as 1439.reg and sets the flag.
    std::filesystem::remove(world.machine.hostPath(KeysFolder));
    review::viewChanges(world.context(), undoFileFiled, At140309);
    EXPECT_EQ(readFile(keysFile("1439.reg")), SmallUndoFile);
    EXPECT_TRUE(undoFileFiled);
}

TEST_F(ViewAndUndoTest, UndoAsksWithTheFileDateAndCancelStartsNothing)
{
    withUndoFile();
    // The question shows the undo file's modification time as the date of the changes.
    setModified(world.machine.hostPath(UndoFile), localMoment(2024, 3, 5, 14, 3, 9));
    world.open();
    review::undoChanges(world.context());

    ASSERT_EQ(world.ui.shown.size(), 1u);
    // Two carriage returns separate the question from the pointer to the Keys folder.
    EXPECT_EQ(world.ui.shown[0].text, "Do you want to undo the changes made to the Registry on 2024-03-05 14:03:09?\r\r"
                                      "If you wish to undo other changes use the Reg files in "
                                      "c:\\program files\\nt kestrova\\keys");
    EXPECT_EQ(world.ui.shown[0].buttons, Buttons::OkCancel);
    EXPECT_TRUE(world.started.empty());
}

TEST_F(ViewAndUndoTest, UndoOkHandsTheFileToTheEditorWhichImportsIt)
{
    withUndoFile();
    world.open();
    // The editor answers its own question with Yes, so after Ok the key from SmallUndoFile must be
    // in the registry.
    world.ui.answers = {Answer::Ok};
    review::undoChanges(world.context());

    EXPECT_EQ(world.started, (std::vector<StartedProgram>{{"regedit.exe", {std::string(UndoFile)}, 1}}));
    ASSERT_EQ(world.editorShown.size(), 2u) << "the editor's own question and its outcome";
    EXPECT_TRUE(world.editorShown[1].starts_with("The keys and values contained in ")) << world.editorShown[1];
    EXPECT_TRUE(platform::exportKeyText(world.opened().registry(), R"(HKEY_LOCAL_MACHINE\Software\Restored)",
                                        platform::RegFileFormat::Regedit4)
                    .ok());
}

} // namespace
