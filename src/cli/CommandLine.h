// The program's command line: parses the words and runs the command they name.
#pragma once

#include <iosfwd>

namespace kestrova::cli {

// What follows a run: main() ends the process, which takes back all its memory at once, so the
// machine a command loaded is not freed piece by piece; a caller that goes on gets it freed.
enum class AfterRun { ProcessEnds, ProcessGoesOn };

// Returns the exit status: 0 done, 1 could not do it, 2 wrong usage.
int run(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
        AfterRun after = AfterRun::ProcessGoesOn);

} // namespace kestrova::cli
