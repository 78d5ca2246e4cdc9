// What every command that changes the machine does before its first change: it takes the
// machine's lock, is refused while Wine runs on the machine, and clears away the temporary files
// that interrupted saves of earlier runs left behind. A refusal writes nothing.
#pragma once

#include "cli/HeadlessSession.h"
#include "platform/machine/MachineLock.h"

#include <iosfwd>
#include <optional>

namespace kestrova::cli {

// For a command that writes (`writes`), takes the lock into `lock`, to be held while the command
// runs; a command that only reads is left alone. False, with one line on err, when refused.
bool beginWriting(HeadlessSession& session, bool writes, std::optional<platform::MachineLock>& lock,
                  std::ostream& err);

} // namespace kestrova::cli
