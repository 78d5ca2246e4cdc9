// Who may work on a machine folder: its owner, as Wine itself runs only on a prefix the user
// owns. Root may work on any, as its owner, so that every file made or saved there stays the
// owner's.
#pragma once

#include "platform/Result.h"

#include <filesystem>

namespace kestrova::platform {

// For the owner: nothing to do. For root on a folder another user owns: this process becomes
// that user for good (its user id and the folder's group, with the user's other groups), so
// that every file it creates afterwards, and every program it starts, is theirs. Anyone else is
// refused with one line. A folder that does not exist yet is left to whoever creates it.
Status workAsOwnerOf(const std::filesystem::path& machineFolder);

} // namespace kestrova::platform
