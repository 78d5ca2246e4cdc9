#include "review/ViewAndUndo.h"

#include "platform/TextEncoding.h"
#include "review/SystemPrograms.h"
#include "system/DateText.h"
#include "system/UndoFile.h"

namespace kestrova::review {

using system::Answer;
using system::Buttons;

namespace {

// appDir as the messages name it: in lower case.
std::string lowerAppDir(const ReviewContext& context)
{
    return platform::asciiLower(context.appDir);
}

// Files the undo file into the Keys folder; says so first, and tells when it failed.
bool fileUndoCopy(const ReviewContext& context, system::TimeOfDay now)
{
    const std::string keys = system::keysFolder(context.appDir);
    // The name is chosen before the message shows it, so the copy carries exactly the name
    // shown however long the user takes to answer.
    const std::string name = system::freeSavedUndoName(context.paths, keys, now);
    const std::string shownPath = lowerAppDir(context) + "\\keys\\" + name;
    // OK and Cancel both go on: the message only tells where the copy goes.
    context.ui.ask("The current Kvundo.reg file will be saved as " + shownPath + ".", Buttons::OkCancel);
    const platform::Status filed =
        system::fileIntoKeysFolder(context.paths, system::undoFilePath(context.services.folders), keys, name);
    context.ui.Yield();
    if (!filed)
        context.ui.ask("The current Kvundo.reg file could not be saved as " + shownPath + ".\r" +
                           filed.error().describe(),
                       Buttons::Ok);
    return filed.ok();
}

} // namespace

void viewChanges(const ReviewContext& context, bool& undoFileFiled, system::TimeOfDay now)
{
    const std::string undoFile = system::undoFilePath(context.services.folders);
    if (!context.services.files.FileExists(undoFile)) {
        context.ui.ask("There is no undo file to view.", Buttons::Ok);
        return;
    }
    if (!undoFileFiled && fileUndoCopy(context, now))
        undoFileFiled = true;
    // Not reported, as the user sees whether Notepad opened.
    static_cast<void>(context.services.processes.StartProgram(
        systemProgramCommand(context.services.folders.windowsDir, "notepad.exe", undoFile), system::MaximizedFocus));
}

void undoChanges(const ReviewContext& context)
{
    const std::string undoFile = system::undoFilePath(context.services.folders);
    if (!context.services.files.FileExists(undoFile)) {
        context.ui.ask("There is no undo file.", Buttons::Ok);
        return;
    }
    const std::string date = system::fileDateText(context.paths, undoFile).value_or("");
    const Answer answer =
        context.ui.ask("Do you want to undo the changes made to the Registry on " + date + "?\r\r" +
                           "If you wish to undo other changes use the Reg files in " + lowerAppDir(context) + "\\keys",
                       Buttons::OkCancel);
    if (answer != Answer::Ok)
        return;
    // The editor asks its own confirmation and tells the outcome of the import.
    static_cast<void>(context.services.processes.StartProgram(
        systemProgramCommand(context.services.folders.windowsDir, "RegEdit.exe", undoFile), system::NormalFocus));
}

} // namespace kestrova::review
