// The document type phase of a cleaning run, after the other registry scans: the ProgIDs
// directly under HKEY_CLASSES_ROOT ("Word.Document.8", "txtfile") that an uninstaller left
// behind, and the extensions still bound to a type that is gone.
//
// A type is dead when its verbs' commands (shell\<verb>\command) and its icon (DefaultIcon)
// name files, every one of them missing from a local drive, and its CLSID subkey names no class
// that is still registered (the class key phase, which ran before, has removed the classes whose
// servers are gone). It is recorded whole in the undo file and removed. A file on a drive out of
// reach is asked about (kept unless the user says otherwise); one that cannot be judged ("%1", an
// unknown variable) keeps the type, as does an entry in the exception list section "ProgIDs".
//
// Then the extensions of the view whose default value names a type the view does not hold: one
// that nothing else vouches for (the file-type rules) goes whole; one that something does loses
// the binding (recorded first) when its type went in this run, and is otherwise left as it is
// (a fresh Wine prefix binds extensions to types it never registers). An extension in the
// exception list section "Extension" is left alone.
#pragma once

#include "cleaner/CleaningPhase.h"

namespace kestrova::cleaner {

class ProgIdPhase final : public CleaningPhase {
  public:
    void run(CleaningContext& context) override;
};

} // namespace kestrova::cleaner
