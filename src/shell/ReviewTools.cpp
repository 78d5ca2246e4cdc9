/*
 * Connects the main window's review commands to the review functions. Each call gets a fresh
 * ReviewContext built from the application's services, paths, user interface and the application
 * folder path. The saved undo files window is made only once, as a direct child of the main
 * window, and is found again by its object name.
 */
#include "shell/ReviewTools.h"

#include "review/ViewAndUndo.h"
#include "shell/ApplicationFolder.h"
#include "shell/SavedUndoFilesWindow.h"
#include "shell/ShellApplication.h"

namespace kestrova::shell {

review::ReviewContext reviewContext(ShellApplication& app)
{
    return {app.services(), app.paths(), app.ui(), std::string(ApplicationFolderPath)};
}

void viewRegistryChanges(ShellApplication& app)
{
    review::viewChanges(reviewContext(app), app.mainWindowState().undoFileFiled, system::timeOfDayNow());
}

void undoRegistryChanges(ShellApplication& app)
{
    review::undoChanges(reviewContext(app));
}

void showSavedUndoFiles(ShellApplication& app, QWidget& mainWindow)
{
    auto* window = mainWindow.findChild<SavedUndoFilesWindow*>(QStringLiteral("savedUndoFilesWindow"), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new SavedUndoFilesWindow(app, mainWindow);
    mainWindow.hide();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace kestrova::shell
