// What the help window does besides showing its text.
#pragma once

#include "system/SystemServices.h"
#include "system/UserInterface.h"

namespace kestrova::shell {

// Opens the exception list in the system's text editor, without waiting for it; tells the user
// when there is no list yet, or when the editor cannot be started.
void openExceptionList(system::SystemServices& services, system::UserInterface& ui);

} // namespace kestrova::shell
