// The main window's two exception buttons: "Add Registry Keys not to read" asks
// for the kind of key, then for the key, and "Add DLLs not to register" for a DLL
// file of the system folder. Each adds at most one entry to the exception list, after the user
// confirms it; a rejected answer comes back as the input box's default to be corrected.
#pragma once

namespace kestrova::shell {

class ExceptionKindDialog;
class ShellApplication;

void addKeyNotToRead(ShellApplication& app, ExceptionKindDialog& keyKindChooser);
void addDllNotToRegister(ShellApplication& app);

} // namespace kestrova::shell
