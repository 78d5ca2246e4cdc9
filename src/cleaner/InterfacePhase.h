// The interface phase of a cleaning run: the interface registrations under
// HKEY_CLASSES_ROOT\Interface whose proxy-stub class is no longer registered under CLSID.
//
// The proxy-stub class is the default value of "ProxyStubClsid", or, only when that subkey is
// missing, of "ProxyStubClsid32". An interface whose class is not registered is removed with its
// whole subtree; an interface with neither subkey stays. This phase has no exception list section
// and asks nothing.
#pragma once

#include "cleaner/CleaningPhase.h"

namespace kestrova::cleaner {

class InterfacePhase final : public CleaningPhase {
public:
    void run(CleaningContext& context) override;
};

} // namespace kestrova::cleaner
