// The messages the program's parts share with the windows tell the user to click the windows'
// buttons; printed on a terminal they name the command that does the same instead.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::cli {

// The text with every phrase about clicking replaced by the command to run.
std::string terminalWording(std::string_view text);

} // namespace kestrova::cli
