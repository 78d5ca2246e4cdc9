// The first phase of a cleaning run: the file-name extension keys directly under
// HKEY_CLASSES_ROOT (".txt", ...) that nothing owns any more.
//
// An extension bound to a class (a default value of two or more characters) belongs to the class
// and is left alone, as is one named in the exception list section "Extension". Any other is
// kept or removed (with its whole subtree) by the first rule that applies:
//   a "Content Type" value: its open command decides (none at all keeps it);
//   a shell extension handler (Shellex\{bb2e617c-...}) keeps it;
//   an info-tip handler (Shellex\{00021500-...}) keeps it when its class is registered;
//   an open command (Shell\open\command) keeps it when its program exists;
//   a persistent handler keeps it when its class is registered;
//   otherwise a non-empty "PerceivedType" keeps it.
// This phase asks nothing.
#pragma once

#include "cleaner/CleaningPhase.h"

namespace kestrova::cleaner {

class FileTypePhase final : public CleaningPhase {
public:
    void run(CleaningContext& context) override;
};

} // namespace kestrova::cleaner
