// A cleaning run, from the click on "Find file errors in the Registry" to its summary: the
// opening question and the filing of the previous undo file in the Keys folder, the exception
// list and the vendor key rules, the phases in their order, the summary and the two shell folder
// repairs. One run on the window thread, yielding throughout; closing the program during a run
// unwinds it at the next yield (ProgramEndRequested), with every removal so far recorded in the
// undo file.
#pragma once

#include "cleaner/CleanerView.h"
#include "cleaner/CleaningOptions.h"
#include "cleaner/CleaningPhase.h"
#include "platform/Machine.h"
#include "system/Clock.h"
#include "system/SystemServices.h"
#include "system/UserInterface.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::system {
class UndoFile;
}

namespace kestrova::cleaner {

// The main window's flags that a run reads and sets.
struct MainWindowFlags {
    bool& undoFileStarted; // the undo file was started in this run
    bool& undoFileFiled;     // the current undo file has already been filed in the Keys folder
};

enum class CleaningOutcome {
    Cancelled, // the user said no, or the previous undo file could not be filed: nothing changed
    Finished,  // the run went through to its summary
};

// The texts of the summary.
inline constexpr std::string_view NothingFoundText = "No file system errors found in the Registry";
std::string cleanedText(std::string_view systemDir);
// A preview's summary when it found something.
std::string previewText(int removedCount);
// The closing note of a run that moved (or in a preview, found) menu entries of Wine's.
std::string menuEntriesText(int count, bool dryRun);
inline constexpr std::string_view RunAgainAdvice =
    "You should click on Find File Errors in the Registry again to locate additional errors after you have "
    "reviewed the KVundo file.";

class CleaningRun {
public:
    CleaningRun(system::SystemServices& services, platform::Machine& machine, CleanerView& view,
                system::UserInterface& ui, system::Clock& clock, CleaningOptions options, std::string appDir);

    // The phases to run instead of the standard ones (tests).
    void usePhases(std::vector<std::unique_ptr<CleaningPhase>> phases) { m_phases = std::move(phases); }

    // The command line saves the registry as soon as the phases are done, so that the summary
    // says what was kept; the windows save it when the program ends.
    void saveBeforeSummary() { m_saveBeforeSummary = true; }

    // askFirst: the opening question is asked (the windows); otherwise the command implies it.
    CleaningOutcome run(MainWindowFlags flags, bool askFirst);

    // Why the run could not do its job (the user has been told), or none.
    const std::optional<std::string>& failure() const { return m_failure; }

private:
    bool prologue(MainWindowFlags flags, bool askFirst);
    bool fileUndoInKeysFolder(bool askFirst);
    bool prepareExceptions(const class ExceptionList& list);
    // Returns how many entries were removed.
    int runPhases(bool& undoFileStarted, const class ExceptionList& exceptions);
    // Flushes the undo file; when that fails, keeps the removals from the disk and says why.
    platform::Status putUndoOnDisk(system::UndoFile& undo);
    void keepRemovalsInMemory();
    // Saves the registry unless the undo file is not on the disk; a registry refused before any
    // file was written takes this run's undo file with it, since its removals did not happen.
    void saveRemovals(bool undoFileStarted);
    void fail(std::string reason);
    void summary(bool undoFileStarted, int removedCount);
    void repairShellFolders();
    void pause(int seconds);

    system::SystemServices& m_services;
    platform::Machine& m_machine;
    CleanerView& m_view;
    system::UserInterface& m_ui;
    system::Clock& m_clock;
    CleaningOptions m_options;
    std::string m_appDir;
    std::vector<std::unique_ptr<CleaningPhase>> m_phases;
    int m_menuEntriesRemoved = 0;
    bool m_saveBeforeSummary = false;
    bool m_undoOnDisk = true;
    std::optional<std::string> m_failure;
};

} // namespace kestrova::cleaner
