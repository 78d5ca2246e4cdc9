// The phases of a cleaning run, in the order they run.
#pragma once

#include "cleaner/CleaningPhase.h"

#include <memory>
#include <vector>

namespace kestrova::cleaner {

// File types, class keys, application paths, system file lists, component registration,
// interfaces, type libraries, document types (ProgIDs), then the desktop's menu entries. Every
// registry scan runs in each registry view of the machine; the registration pass and the menu
// entries once.
std::vector<std::unique_ptr<CleaningPhase>> cleaningPhases();

} // namespace kestrova::cleaner
