// Loads one hive file and saves it back in place: the load + save of the registry benchmark
// (bench/registry-scale-bench.py times it as a child process, with its peak memory).
//
//   hive_bench FILE
#include "platform/registry/FileTime.h"
#include "platform/registry/Hive.h"

#include <cstdio>

using namespace kestrova::platform;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: hive_bench FILE\n");
        return 2;
    }
    auto hive = Hive::load(argv[1], "", FileTime{});
    if (!hive) {
        std::fprintf(stderr, "hive_bench: %s\n", hive.error().describe().c_str());
        return 1;
    }
    if (Status saved = (*hive)->save(); !saved) {
        std::fprintf(stderr, "hive_bench: %s\n", saved.error().describe().c_str());
        return 1;
    }
    return 0;
}
