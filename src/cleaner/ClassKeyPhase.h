// The class key phase of a cleaning run: every subkey of HKEY_CLASSES_ROOT\CLSID, one class
// registration each, is judged by the files of its servers and, when it has no 32-bit server, by
// the subkeys that show a working registration. A class whose server file is gone from a local
// disk is recorded in the undo file and removed with everything below it; the user decides about
// a server on a drive that is out of reach and about a class without a sound structure, and may
// put the class on the exception list ("ClassKey") from either question.
#pragma once

#include "cleaner/CleaningPhase.h"

namespace kestrova::cleaner {

class ClassKeyPhase final : public CleaningPhase {
public:
    void run(CleaningContext& context) override;
};

// The walk of the phase. InClassScan is set while it runs, so that the quoted-path dialog files
// its exceptions under "ClassKey"; scanKey is the view's "CLSID\" throughout.
void ScanClassKeys(CleaningContext& context);

} // namespace kestrova::cleaner
