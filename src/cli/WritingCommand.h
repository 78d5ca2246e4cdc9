// What every command that changes the machine does before its first change: it takes the
// machine's lock, is refused while Wine runs on the machine, and clears away the temporary files
// that interrupted saves of earlier runs left behind. A refusal writes nothing.
#pragma once

#include "cli/HeadlessSession.h"
#include "platform/machine/MachineLock.h"

#include <iosfwd>
#include <optional>

namespace kestrova::cli {

// The lock, held while the command runs; none (with one line on err) when refused.
std::optional<platform::MachineLock> beginWriting(HeadlessSession& session, std::ostream& err);

} // namespace kestrova::cli
