// The cleaning run on a terminal: one line per removal ("removed ...", or "would remove ..." in
// a preview); the progress line and the notes are left out, and the quoted-path dialog becomes a
// question whose unattended answer keeps the key.
#pragma once

#include "cleaner/CleanerView.h"
#include "system/UserInterface.h"

#include <iosfwd>

namespace kestrova::cleaner {

class TerminalCleanerView final : public CleanerView {
public:
    TerminalCleanerView(std::ostream& out, system::UserInterface& ui, bool dryRun)
        : m_out(out), m_ui(ui), m_dryRun(dryRun)
    {
    }

    void showProgress(std::string_view) override {}
    void showRegistrationNote(bool) override {}
    void showPleaseWait(bool) override {}
    void showMonthlyAdvice(bool) override {}
    void setBusy(bool) override {}
    void setHourglass(bool) override {}
    void setDescriptionInUse(bool) override {}
    QuotedPathAnswer askAboutQuotedPath(std::string_view value, std::string_view exceptionButtonCaption) override;
    // The line names the entry only: its reason is for the JSON document.
    void entryRemoved(std::string_view fullKeyPath, std::optional<std::string_view> valueName,
                      const RemovalReason& reason) override;
    void menuEntryRemoved(std::string_view desktopFile, std::string_view why) override;

private:
    std::ostream& m_out;
    system::UserInterface& m_ui;
    bool m_dryRun;
};

} // namespace kestrova::cleaner
