// The cleaning run's view for the command line's --json and --exit-code: passes everything to
// the terminal's view and records each removal (or would-remove), so that the run's entries can
// be printed as one JSON document at its end and counted for the exit status. With JSON the
// terminal's removal lines are left out, so that standard output holds the document alone.
#pragma once

#include "cleaner/CleanerView.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::cli {

struct RecordedRemoval {
    std::string key;                  // the full key path
    std::optional<std::string> value; // the value's name, when one value was removed
    cleaner::RemovalReason reason;    // what the entry named, and why it was dead
};

// A desktop menu entry of Wine's moved to the trash (or that would be).
struct RecordedMenuEntry {
    std::string file; // the desktop file
    std::string why;  // what is gone
};

// "32-bit" for a key in the 32-bit view of the registry (under Wow6432Node), else "64-bit".
std::string_view registryViewOf(std::string_view fullKeyPath);

class RecordingCleanerView final : public cleaner::CleanerView {
  public:
    RecordingCleanerView(cleaner::CleanerView& terminal, bool passRemovalsOn)
        : m_terminal(terminal), m_passRemovalsOn(passRemovalsOn)
    {
    }

    void showProgress(std::string_view text) override { m_terminal.showProgress(text); }
    void showRegistrationNote(bool visible) override { m_terminal.showRegistrationNote(visible); }
    void showPleaseWait(bool visible) override { m_terminal.showPleaseWait(visible); }
    void showMonthlyAdvice(bool visible) override { m_terminal.showMonthlyAdvice(visible); }
    void setBusy(bool busy) override { m_terminal.setBusy(busy); }
    void setHourglass(bool hourglass) override { m_terminal.setHourglass(hourglass); }
    void setDescriptionInUse(bool showMe) override { m_terminal.setDescriptionInUse(showMe); }
    cleaner::QuotedPathAnswer askAboutQuotedPath(std::string_view value, std::string_view exceptionButtonCaption) override
    {
        return m_terminal.askAboutQuotedPath(value, exceptionButtonCaption);
    }
    void entryRemoved(std::string_view fullKeyPath, std::optional<std::string_view> valueName,
                      const cleaner::RemovalReason& reason) override;
    void menuEntryRemoved(std::string_view desktopFile, std::string_view why) override;

    // Whether the run removed (or would remove) anything at all.
    bool foundSomething() const { return !m_removals.empty() || !m_menuEntries.empty(); }

    // The document: {"dryRun", "entries": [{"action", "view", "key", "value", "named", "why"}],
    // "menuEntries": [{"action", "file", "why"}], "summary": {"removed", "menuEntries"}}. An entry
    // removed without a reason has null for "named" and "why".
    void printJson(std::ostream& out, bool dryRun) const;

  private:
    cleaner::CleanerView& m_terminal;
    bool m_passRemovalsOn;
    std::vector<RecordedRemoval> m_removals;
    std::vector<RecordedMenuEntry> m_menuEntries;
};

} // namespace kestrova::cli
