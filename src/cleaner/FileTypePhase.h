// The first phase of a cleaning run: the file-name extension keys directly under
// HKEY_CLASSES_ROOT (".txt", ...) that nothing owns any more.
//
// An extension bound to a class (a default value of two or more characters) belongs to the class
// and is left alone, as is one named in the exception list section "Extension". Any other is
// removed (with its whole subtree) unless something still vouches for it (the file-type rules of
// ExtensionOwnership.h: a content type, a shell extension, info-tip or persistent handler, an
// open command whose program exists, a perceived type, another program to open it with).
// This phase asks nothing.
#pragma once

#include "cleaner/CleaningPhase.h"

namespace kestrova::cleaner {

class FileTypePhase final : public CleaningPhase {
public:
    void run(CleaningContext& context) override;
};

} // namespace kestrova::cleaner
