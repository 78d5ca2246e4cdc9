// Whether a class that another registration names (a shell handler, a persistent handler, an
// interface's proxy-stub) is registered.
#pragma once

#include "system/RegistryAccess.h"

#include <string_view>

namespace kestrova::cleaner {

// True when HKEY_CLASSES_ROOT\CLSID\<classId> exists, in either registry view. An empty name
// cannot be judged and counts as registered, so the registration that holds it is kept.
bool isClassRegistered(system::RegistryAccess& registry, std::string_view classId);

} // namespace kestrova::cleaner
