// The built-in entries of the exception list, written at the start of every cleaning run.
#pragma once

#include "cleaner/ExceptionList.h"
#include "platform/Result.h"

namespace kestrova::cleaner {

// Creates the list from the shipped seed when it is missing, then makes every built-in entry
// read "1": class keys that belong to the system and must never be removed, and the extensions
// ".mdb", ".bas" and ".mst", each also recorded in "ProtectedKeys" as "Zone Alarm" whenever its
// entry had to be written. An entry that already reads "1" is left alone, so a second run
// writes nothing. Stops at the first failure and returns it.
platform::Status SeedExceptionList(const ExceptionList& list);

} // namespace kestrova::cleaner
