// The fifth phase of a cleaning run: after the scans have removed dead entries, every DLL of the
// two system folders is registered again with systemDir\regsvr32.exe (silently), and every OCX of
// systemDir with systemDir\regocx32.exe, so that components whose registration was damaged get it
// back. Files named in the exception list section "BadFiles" are left out.
//
// skipDllRegistration leaves out the DLLs, skipOcxRegistration the OCX files, slowDllRegistration pauses a second after each DLL. While
// the DLLs are registered the two system sounds of the current user are silenced; they are put
// back exactly as they were when the DLL half ends, also when the program is asked to end during
// it. The programs are started hidden and not waited for; the pass does not learn whether a
// registration succeeded. The states of skipDllRegistration and skipOcxRegistration are saved for the next start
// ("CheckDll", "CheckOcx"), except when regocx32.exe is missing while the OCX half was asked for.
//
// A preview registers nothing and writes nothing.
#pragma once

#include "cleaner/CleaningPhase.h"

namespace kestrova::cleaner {

class RegistrationPass final : public CleaningPhase {
  public:
    void run(CleaningContext& context) override;
};

} // namespace kestrova::cleaner
