// The one-time set-up, per user, of what the snapshot's file log and the cleaner's registration
// pass need from the system.
#pragma once

#include "platform/machine/PathResolver.h"
#include "system/SystemServices.h"

namespace kestrova::shell {

// Runs once per user, guarded by ("Kestrova", "Content", "Startup"), which is written first so
// that a failing step is not retried. The file log's database engine is part of the program and
// needs no installation or registration; its template "Log.dat" comes with the application
// folder. What remains is to give the system the registration tools it lacks.
void runEngineSetup(system::SystemServices& services, const platform::PathResolver& paths);

// Copies regsvr32.exe and regocx32.exe from the application folder into the system folder when
// the system folder has no readable file of that name. Failures are not reported: the
// registration pass says so itself when a tool is missing.
void copyRegistrationTools(system::SystemServices& services, const platform::PathResolver& paths);

} // namespace kestrova::shell
