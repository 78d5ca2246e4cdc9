// The main window's review tools: "View changes made in the Registry", "Undo changes
// made in the Registry", which run inside the click, and "View Saved Keys",
// which puts the saved undo files window in the main window's place.
#pragma once

#include "review/ReviewContext.h"

class QWidget;

namespace kestrova::shell {

class ShellApplication;

review::ReviewContext reviewContext(ShellApplication& app);

void viewRegistryChanges(ShellApplication& app);
void undoRegistryChanges(ShellApplication& app);
void showSavedUndoFiles(ShellApplication& app, QWidget& mainWindow);

} // namespace kestrova::shell
