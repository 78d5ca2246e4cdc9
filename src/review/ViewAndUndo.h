// The main window's "View changes made in the Registry" and "Undo changes made in the Registry":
// the undo file opened in Notepad (filed into the Keys folder first, once per undo file and
// program run), or handed to the registry editor, which imports it after its own confirmation.
// Both return once the program is started, without waiting for it.
#pragma once

#include "system/KeysFolder.h"
#include "review/ReviewContext.h"

namespace kestrova::review {

// undoFileFiled: the main window's flag "the current undo file is already filed in the Keys folder".
// The first view files a copy under a free name of the time `now`, shown before it is used,
// and sets the flag; a copy that could not be made is reported and leaves the flag clear, so
// that the next view (or cleaning run) files the undo file before it is replaced.
void viewChanges(const ReviewContext& context, bool& undoFileFiled, system::TimeOfDay now);

// Asks, naming the undo file's date, before the registry editor starts on it.
void undoChanges(const ReviewContext& context);

} // namespace kestrova::review
