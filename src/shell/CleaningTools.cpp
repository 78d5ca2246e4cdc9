#include "shell/CleaningTools.h"

#include "cleaner/CleaningRun.h"
#include "shell/ApplicationFolder.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowCleanerView.h"
#include "shell/ShellApplication.h"

#include <QCheckBox>

namespace kestrova::shell {

namespace {

bool ticked(const MainWindow& mainWindow, const char* name)
{
    const auto* box = mainWindow.findChild<QCheckBox*>(QString::fromLatin1(name));
    return box && box->isChecked();
}

cleaner::CleaningOptions optionsOf(const MainWindow& mainWindow)
{
    cleaner::CleaningOptions options;
    options.skipDllRegistration = ticked(mainWindow, "skipDllRegistration");
    options.skipOcxRegistration = ticked(mainWindow, "skipOcxRegistration");
    options.skipFontCheck = ticked(mainWindow, "skipFontCheck");
    options.slowDllRegistration = ticked(mainWindow, "slowDllRegistration");
    options.skipMenuEntries = ticked(mainWindow, "skipMenuEntries");
    options.skipUninstallEntries = ticked(mainWindow, "skipUninstallEntries");
    options.skipStartupEntries = ticked(mainWindow, "skipStartupEntries");
    options.skipProgIds = ticked(mainWindow, "skipProgIds");
    if (!options.skipMenuEntries)
        options.desktop = cleaner::DesktopFolders::ofThisUser();
    return options;
}

} // namespace

// The view outlives the run: should the run unwind (the main window closed meanwhile), the view
// gives the window back usable as it goes, and the guard around the click saves the registry.
void findFileErrors(ShellApplication& app, MainWindow& mainWindow,
                    std::vector<std::unique_ptr<cleaner::CleaningPhase>> phases)
{
    MainWindowCleanerView view(app, mainWindow);
    cleaner::CleaningRun run(app.services(), app.machine(), view, app.ui(), app.clock(), optionsOf(mainWindow),
                             std::string(ApplicationFolderPath));
    run.usePhases(std::move(phases));
    MainWindowState& state = app.mainWindowState();
    run.run({state.undoFileStarted, state.undoFileFiled}, true);
}

} // namespace kestrova::shell
