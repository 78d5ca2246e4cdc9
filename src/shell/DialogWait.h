// The wait for a dialog that a running handler needs an answer from. The dialog is not modal:
// the handler yields to the event loop, a tenth of a second at a time, until one of the dialog's
// buttons hides it.
#pragma once

class QWidget;

namespace kestrova::shell {

class ShellApplication;

// Returns once the dialog is hidden. An end of the program asked for meanwhile unwinds from here
// (ProgramEndRequested), and the dialog is hidden then as well.
void waitWhileShown(ShellApplication& app, QWidget& dialog);

} // namespace kestrova::shell
