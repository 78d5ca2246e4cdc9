// The files the program ships and lays out in its folder, as an installer would.
#pragma once

#include <string_view>

namespace kestrova::shell {

// The exception-list seed "Readme.txt", built into the program from data/Readme.txt.
std::string_view shippedReadme();

// What the registration tools' files in the program's folder hold. The machine's process layer
// runs its own registration tool for any program of that name, so only the file's presence counts.
inline constexpr std::string_view RegistrationToolStandIn =
    "This file stands in for a registration tool of the system. NT Kestrova copies it into the\r\n"
    "system folder when the system has none; started by name, the program's own registration\r\n"
    "tool answers in its place.\r\n";

} // namespace kestrova::shell
