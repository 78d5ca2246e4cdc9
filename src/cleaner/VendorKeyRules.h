// Outside vendors' products that register class keys the class key scan would judge broken and
// remove, although the products need them. At the start of every cleaning run these rules find
// such products by marker class keys, ask the user whether their keys are to be left alone, and
// remember the answer twice: as "ClassKey" and "ProtectedKeys" entries of the exception list and
// as a marker value in the registry, so that a question answered once is not asked again.
#pragma once

#include "cleaner/ExceptionList.h"
#include "platform/Result.h"
#include "system/RegistryAccess.h"
#include "system/ScanState.h"
#include "system/UserInterface.h"

namespace kestrova::cleaner {

// Runs every rule in its fixed order, once per cleaning run: after the exception list has been
// created and seeded, before the first scan. The rules keep no state of their own.
//
// Each rule writes its exception list entries before its registry marker, so the marker (which
// stops the question) is set only when the keys it stands for are protected. The first write that
// fails stops the rules and is returned: the caller shows the message and must not start the
// scans, which would otherwise remove keys the user asked to keep. A rule that failed part way
// asks its question again at the next run and completes its entries then.
platform::Status ApplyVendorKeyRules(const ExceptionList& list, system::RegistryAccess& registry,
                                     system::ScanState& scan, system::UserInterface& ui);

} // namespace kestrova::cleaner
