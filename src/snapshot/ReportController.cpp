/*
 * Drives the report window. load suggests a dated name, and exit turns the typed name into one of
 * three decisions through decide. Only Save and DoNotSave reach cleanUp, which clears the snapshot
 * and then closes the window. The free function clearSnapshot calls dropBaseline first and then
 * removes the report and its undo and redo files.
 */
#include "snapshot/ReportController.h"

#include "snapshot/Notepad.h"
#include "snapshot/RegistrySnapshot.h"
#include "snapshot/SavedReport.h"

#include <ctime>
#include <system_error>

namespace kestrova::snapshot {

using platform::Status;
using system::Answer;
using system::Buttons;

ReportController::ReportController(SnapshotContext& context, ReportWindowView& view) : m_context(context), m_view(view)
{
}

void ReportController::load()
{
    // The Windows folder is loaded here, before viewReport looks for Notepad.exe in it.
    m_context.services.folders.LoadWindowsDir();
    m_DefaultReportName = snapshot::DefaultReportName(std::time(nullptr));
    m_view.setReportName(m_DefaultReportName);
}

void ReportController::activate()
{
    if (isPresent(m_context.files.report()))
        return;
    m_context.ui.ask("No changes made", Buttons::Ok);
    endProgram(m_context.ui);
}

void ReportController::viewReport()
{
    const std::string& windowsDir = m_context.services.folders.windowsDir;
    if (!isPresent(m_context.files.report()))
        m_context.ui.ask("There is no file to view, no changes have been found.", Buttons::Ok);
    else if (!m_context.services.files.FileExists(windowsDir + "\\Notepad.exe"))
        m_context.ui.ask("The file Notepad.exe is not in the Windows folder", Buttons::Ok);
    else
        openInNotepad(m_context.services.processes, windowsDir, m_context.appDir + "\\Snapshot.txt");
}

void ReportController::exit(std::string_view typedName)
{
    switch (decide(typedName)) {
    case Decision::StayOpen:
        return;
    case Decision::DoNotSave:
        break;
    case Decision::Save:
        // A failed save, including a refused or taken name, shows its message and returns before
        // cleanUp, so the window and the report stay.
        if (Status saved = saveReport(m_context.files, typedName); !saved) {
            m_context.ui.ask(saved.error().describe(), Buttons::Ok);
            return;
        }
        break;
    }
    cleanUp();
}

ReportController::Decision ReportController::decide(std::string_view typedName)
{
    system::UserInterface& ui = m_context.ui;
    if (!isPresent(m_context.files.report()))
        return Decision::DoNotSave;
    // An empty name cannot be saved. Yes keeps the window open so that a name can be typed, and No
    // ends without saving.
    if (typedName.empty()) {
        const Answer save = ui.ask(
            "You did not enter a file name to save the report as. Do you wish to save this report?", Buttons::YesNo);
        return save == Answer::Yes ? Decision::StayOpen : Decision::DoNotSave;
    }
    // A name the user typed is what they want; the suggested one may just have been left there.
    if (typedName != m_DefaultReportName ||
        ui.ask("Do you want to save this report as " + std::string(typedName), Buttons::YesNo) == Answer::Yes)
        return Decision::Save;
    // This is reached when the suggested name was left in the box and then declined. Yes keeps the
    // window open for another name, and No ends without saving.
    if (ui.ask("Do you want to save this report?", Buttons::YesNo) == Answer::Yes)
        return Decision::StayOpen;
    return Decision::DoNotSave;
}

void ReportController::cleanUp()
{
    clearSnapshot(m_context);
    m_view.closeReport();
}

void dropBaseline(SnapshotContext& context)
{
    SnapshotSettings settings = context.settings();
    settings.write(SnapshotSetting::Finished, "");
    settings.write(SnapshotSetting::Total, "0");
    // Removal errors are ignored, so files that are already gone do not stop the clearing.
    std::error_code ignored;
    for (const auto& file : {context.files.fileLog(), context.files.fileLogJournal()})
        std::filesystem::remove(file, ignored);
    dropRegistryBaseline(context.files);
}

void clearSnapshot(SnapshotContext& context)
{
    dropBaseline(context);
    std::error_code ignored;
    for (const auto& file : {context.files.report(), context.files.undoFile(), context.files.redoFile()})
        std::filesystem::remove(file, ignored);
}

} // namespace kestrova::snapshot
