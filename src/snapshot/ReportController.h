// The report window's controller: after a comparison that found changes it lets
// the user view the report "Snapshot.txt" in Notepad and save it under a name in the Reports
// folder, and then clears the snapshot away.
#pragma once

#include "snapshot/SnapshotContext.h"

#include <string>
#include <string_view>

namespace kestrova::snapshot {

class ReportWindowView {
  public:
    virtual ~ReportWindowView() = default;
    // Puts the suggested name into the name box.
    virtual void setReportName(std::string_view name) = 0;
    // Hides the window, disables the main window's "Take a snapshot of your file system" entry
    // for the rest of the program's run, and shows the main window.
    virtual void closeReport() = 0;
};

class ReportController {
  public:
    ReportController(SnapshotContext& context, ReportWindowView& view);

    // Window load: suggests today's DefaultReportName.
    void load();
    // Window activation: without a report there is nothing to show, and the program ends.
    void activate();
    // "View" (the View button).
    void viewReport();
    // "Exit" (the Exit button), with the name typed in the name box: saves the report under it, asking first
    // where the name is empty or the suggested one, and clears the snapshot away. A name that is
    // refused or taken is answered with a message and the window stays.
    void exit(std::string_view typedName);

    const std::string& DefaultReportName() const { return m_DefaultReportName; }

  private:
    enum class Decision { Save, DoNotSave, StayOpen };
    Decision decide(std::string_view typedName);
    void cleanUp();

    SnapshotContext& m_context;
    ReportWindowView& m_view;
    std::string m_DefaultReportName;
};

// The baseline used up: none waits, and the file log and the registry baseline are gone.
void dropBaseline(SnapshotContext& context);

// The end of a snapshot once its report is done with: the baseline dropped, and the report and
// its undo and redo files gone.
void clearSnapshot(SnapshotContext& context);

} // namespace kestrova::snapshot
