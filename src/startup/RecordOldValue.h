// How the startup tools keep a change undoable without knowing where the undo file lives.
#pragma once

#include "platform/Result.h"
#include "startup/StartupKeys.h"

#include <functional>
#include <string_view>

namespace kestrova::startup {

// Records a value that is about to be changed, removed or created (in the undo file, on the disk
// before it returns), so that it can be put back or removed again; fails when it cannot be
// recorded, and the value is then left as it is.
using RecordOldValue = std::function<platform::Status(const StartupKey& key, std::string_view valueName)>;

} // namespace kestrova::startup
