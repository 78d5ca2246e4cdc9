#include "shell/CleaningTools.h"

#include "cleaner/CleaningRun.h"
#include "shell/ApplicationFolder.h"
#include "shell/Form3.h"
#include "shell/MainWindowCleanerView.h"
#include "shell/ShellApplication.h"

#include <QCheckBox>

namespace kestrova::shell {

namespace {

bool ticked(const Form3& mainWindow, const char* name)
{
    const auto* box = mainWindow.findChild<QCheckBox*>(QString::fromLatin1(name));
    return box && box->isChecked();
}

cleaner::CleaningOptions optionsOf(const Form3& mainWindow)
{
    cleaner::CleaningOptions options;
    options.Check1 = ticked(mainWindow, "Check1");
    options.Check2 = ticked(mainWindow, "Check2");
    options.Check3 = ticked(mainWindow, "Check3");
    options.Check4 = ticked(mainWindow, "Check4");
    options.skipMenuEntries = ticked(mainWindow, "skipMenuEntries");
    if (!options.skipMenuEntries)
        options.desktop = cleaner::DesktopFolders::ofThisUser();
    return options;
}

} // namespace

// The view outlives the run: should the run unwind (the main window closed meanwhile), the view
// gives the window back usable as it goes, and the guard around the click saves the registry.
void findFileErrors(ShellApplication& app, Form3& mainWindow,
                    std::vector<std::unique_ptr<cleaner::CleaningPhase>> phases)
{
    MainWindowCleanerView view(app, mainWindow);
    cleaner::CleaningRun run(app.services(), app.machine(), view, app.ui(), app.clock(), optionsOf(mainWindow),
                             std::string(AppDir));
    run.usePhases(std::move(phases));
    MainWindowState& state = app.mainWindowState();
    run.run({state.FileIsOpen, state.NoSave}, true);
}

} // namespace kestrova::shell
