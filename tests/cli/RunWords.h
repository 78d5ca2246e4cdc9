// Runs the program's command line in the test process, with its output captured.
#pragma once

#include "cli/CommandLine.h"

#include <sstream>
#include <string>
#include <vector>

namespace kestrova::cli::testing {

struct Outcome {
    int status;
    std::string out, err;
};

// The words after the program's name; standard input is empty.
inline Outcome runWords(std::vector<std::string> words)
{
    words.insert(words.begin(), "kestrova");
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    std::istringstream in;
    std::ostringstream out, err;
    const int status = run(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {status, out.str(), err.str()};
}

} // namespace kestrova::cli::testing
