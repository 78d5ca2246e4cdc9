// The saved reports window's controller: lists the reports saved in the Reports
// folder and views or deletes the one selected; its three action labels light up under the
// pointer.
#pragma once

#include "snapshot/SnapshotContext.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::snapshot {

// The three labels that serve as buttons: "View", "Delete" and "Back".
enum class ReportAction { View, Delete, Back };

// What lies under the pointer: one of the action labels, their panel, or anything else
// (the window, the report list).
struct PointerPlace {
    enum class Kind { Action, Panel, Elsewhere } kind = Kind::Elsewhere;
    ReportAction action = ReportAction::View; // for Kind::Action
};

// The look of the panel and the action labels.
struct ActionHighlight {
    bool panelLit = false;                  // the panel: light cyan (RGB 128, 255, 255), else black
    bool labelsBlack = false;               // the action labels' text: black, else dark red (RGB 192, 0, 0)
    std::optional<ReportAction> boldAction; // the one label in bold type, if any
};

ActionHighlight highlightFor(PointerPlace place);

class SavedReportsView {
  public:
    virtual ~SavedReportsView() = default;
    // The file list the report list: the saved reports' names.
    virtual void showReports(const std::vector<std::string>& names) = 0;
    virtual void showHighlight(const ActionHighlight& highlight) = 0;
    virtual void hideWindow() = 0;
    virtual void showMainWindow() = 0;
};

class SavedReportsController {
  public:
    SavedReportsController(SnapshotContext& context, SavedReportsView& view);

    // Window activation: lists the reports, or, when there are none, goes back to the main
    // window with a message.
    void activate();
    // The action labels, with the name selected in the list ("" when none is).
    void viewReport(std::string_view selected);
    void deleteReport(std::string_view selected);
    void back();
    void pointerMoved(PointerPlace place);

  private:
    SnapshotContext& m_context;
    SavedReportsView& m_view;
};

// The saved reports in the Reports folder, in the order of the name (letter case aside). Every
// file counts but hidden ones (Wine hides names that start with a dot) and a report's undo and
// redo files (NAME.undo.reg, NAME.redo.reg beside NAME), which go when the report is deleted.
std::vector<std::string> listSavedReports(const SnapshotFiles& files);

} // namespace kestrova::snapshot
