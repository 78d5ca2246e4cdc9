// The cleaning run as the main window shows it: the progress in the description line, the notes
// on registration, the entry points disabled under the hourglass while the run lasts, and the
// quoted-path dialog.
#pragma once

#include "cleaner/CleanerView.h"

namespace kestrova::shell {

class MainWindow;
class ShellApplication;

class MainWindowCleanerView final : public cleaner::CleanerView {
  public:
    MainWindowCleanerView(ShellApplication& app, MainWindow& window);
    // A run that unwinds early (the end of the program, an unexpected error) leaves the window
    // usable: entry points enabled, the default pointer, the description line free again (when
    // this run had taken it).
    ~MainWindowCleanerView() override;
    MainWindowCleanerView(const MainWindowCleanerView&) = delete;
    MainWindowCleanerView& operator=(const MainWindowCleanerView&) = delete;

    void showProgress(std::string_view text) override;
    void showRegistrationNote(bool visible) override;
    void showPleaseWait(bool visible) override;
    void showMonthlyAdvice(bool visible) override;
    void setBusy(bool busy) override;
    void setHourglass(bool hourglass) override;
    void setDescriptionInUse(bool showMe) override;
    cleaner::QuotedPathAnswer askAboutQuotedPath(std::string_view value, std::string_view exceptionButtonCaption) override;
    // The window keeps no list of removals: the undo file is where the user reviews them.
    void entryRemoved(std::string_view, std::optional<std::string_view>, const cleaner::RemovalReason&) override {}
    void menuEntryRemoved(std::string_view, std::string_view) override {}

  private:
    void showNote(const char* name, bool visible);

    ShellApplication& m_app;
    MainWindow& m_window;
    bool m_busy = false;
    bool m_hourglass = false;
    bool m_showMe = false;
};

} // namespace kestrova::shell
