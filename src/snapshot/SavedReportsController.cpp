/*
 * Runs the saved reports window. Each listing reads the Reports folder again through
 * listSavedReports, which hides each report's .undo.reg and .redo.reg companions and sorts the
 * names without regard to case. View and delete act only on a name found in a fresh listing.
 * Delete removes the report with both companions and then shows the list again. Pointer moves map
 * through highlightFor to the highlight the view shows.
 */
#include "snapshot/SavedReportsController.h"

#include "snapshot/Notepad.h"
#include "snapshot/SavedReport.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <system_error>

namespace kestrova::snapshot {

using system::Answer;
using system::Buttons;

namespace {

std::string folded(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// By name, letter case aside; names that differ only in case in a fixed order.
bool comesBefore(const std::string& left, const std::string& right)
{
    const std::string foldedLeft = folded(left);
    const std::string foldedRight = folded(right);
    // Names that differ only in case fall back to byte order, so "A.txt" comes before "a.txt" and
    // the order is the same on every run.
    return foldedLeft != foldedRight ? foldedLeft < foldedRight : left < right;
}

// Only a name that the list shows is acted on, so that no other file can be reached.
bool isListed(const SnapshotFiles& files, std::string_view name)
{
    // The folder is read again on each call, so the check matches the folder as it is now, not as
    // the list last showed it.
    const std::vector<std::string> names = listSavedReports(files);
    return !name.empty() && std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

ActionHighlight highlightFor(PointerPlace place)
{
    switch (place.kind) {
    case PointerPlace::Kind::Action:
        return {true, true, place.action};
    case PointerPlace::Kind::Panel:
        return {true, true, std::nullopt};
    case PointerPlace::Kind::Elsewhere:
        break;
    }
    return {};
}

std::vector<std::string> listSavedReports(const SnapshotFiles& files)
{
    std::vector<std::string> names;
    std::error_code error;
    // Because an error code is passed, a missing or unreadable Reports folder gives an empty list
    // rather than an exception.
    for (const auto& entry : std::filesystem::directory_iterator(files.reports(), error)) {
        std::string name = entry.path().filename().string();
        std::error_code notAFile;
        if (!name.starts_with('.') && entry.is_regular_file(notAFile))
            names.push_back(std::move(name));
    }
    // A report's undo and redo files belong to it, and are not reports of their own.
    const std::set<std::string> all(names.begin(), names.end());
    std::erase_if(names, [&](const std::string& name) {
        for (const std::string_view ending : {".undo.reg", ".redo.reg"}) {
            // A companion is hidden only when its report is present. With x.txt and
            // x.txt.undo.reg, only x.txt is listed, while y.txt.undo.reg without y.txt stays in
            // the list.
            if (name.ends_with(ending) && all.contains(name.substr(0, name.size() - ending.size())))
                return true;
        }
        return false;
    });
    std::sort(names.begin(), names.end(), comesBefore);
    return names;
}

SavedReportsController::SavedReportsController(SnapshotContext& context, SavedReportsView& view)
    : m_context(context), m_view(view)
{
}

void SavedReportsController::activate()
{
    m_context.services.folders.LoadWindowsDir();
    const std::vector<std::string> names = listSavedReports(m_context.files);
    // The window is hidden before the message and the main window is shown after it, so this
    // window never appears empty.
    if (names.empty()) {
        m_view.hideWindow();
        m_context.ui.ask("There are no saved reports to view.", Buttons::Ok);
        m_view.showMainWindow();
        return;
    }
    m_view.showReports(names);
    m_view.showHighlight(highlightFor({}));
}

void SavedReportsController::viewReport(std::string_view selected)
{
    if (!isListed(m_context.files, selected))
        return;
    openInNotepad(m_context.services.processes, m_context.services.folders.windowsDir,
                  m_context.appDir + "\\reports\\" + std::string(selected));
}

void SavedReportsController::deleteReport(std::string_view selected)
{
    if (!isListed(m_context.files, selected))
        return;
    if (m_context.ui.ask("Delete the record " + std::string(selected) + "?", Buttons::YesNo) != Answer::Yes)
        return;
    // Missing companions are ignored, so a report saved without .reg files is deleted the same
    // way.
    std::error_code ignored;
    for (const auto& file : {m_context.files.reports() / std::string(selected),
                             savedUndoFile(m_context.files, selected), savedRedoFile(m_context.files, selected)})
        std::filesystem::remove(file, ignored);
    m_view.showReports(listSavedReports(m_context.files));
}

void SavedReportsController::back()
{
    m_view.hideWindow();
    m_view.showMainWindow();
}

void SavedReportsController::pointerMoved(PointerPlace place)
{
    m_view.showHighlight(highlightFor(place));
}

} // namespace kestrova::snapshot
