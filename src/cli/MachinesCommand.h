// `kestrova machines [--json]`: the Wine prefixes found, one a line or as one JSON document.
#pragma once

#include "cli/PrefixDiscovery.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace kestrova::cli {

// arguments are the words after "machines". Returns the exit status.
int runMachinesCommand(const std::vector<std::string>& arguments, const std::vector<FoundPrefix>& prefixes,
                       std::ostream& out, std::ostream& err);

// The kind as the listing shows it: "Wine", "Proton 570", …
std::string kindText(const FoundPrefix& prefix);

} // namespace kestrova::cli
