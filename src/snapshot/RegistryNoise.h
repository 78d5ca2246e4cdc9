// What Wine itself rewrites in the registry each time it starts, whatever program runs: such a
// change says nothing about an install and is not reported. Key timestamps are never compared
// at all. Observed on a Debian prefix between two runs of `wine cmd /c exit` and of `wineboot`
// (see the README's snapshot section): the only value rewritten is the driver date of the
// display adapter and of the monitor, which Wine's device setup stamps with the time of the
// start.
#pragma once

#include <string_view>

namespace kestrova::snapshot {

// Whether a change of this value's data is Wine's own rewriting at start.
bool isRewrittenByWine(std::string_view keyPath, std::string_view valueName);

} // namespace kestrova::snapshot
