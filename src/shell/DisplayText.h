// Texts as the windows show them.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::shell {

// A carriage return breaks the line in messages and labels: each one (alone or followed by a
// line feed) becomes one line feed.
std::string withLineBreaks(std::string_view text);

} // namespace kestrova::shell
