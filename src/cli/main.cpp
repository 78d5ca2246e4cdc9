/*
 * Runs the command line on the process's standard streams and returns its exit status.
 */
#include "cli/CommandLine.h"

#include <iostream>

int main(int argc, char** argv)
{
    return kestrova::cli::run(argc, argv, std::cin, std::cout, std::cerr, kestrova::cli::AfterRun::ProcessEnds);
}
