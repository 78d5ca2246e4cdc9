// The program's command line: parses the words and runs the command they name.
#pragma once

#include <iosfwd>

namespace kestrova::cli {

// Returns the exit status: 0 done, 1 could not do it, 2 wrong usage.
int run(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace kestrova::cli
