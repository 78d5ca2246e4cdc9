// The snapshot's baseline and comparison against `find -printf` on the same tree, same run.
//
//   snapshot_bench [FILES] [TREE]     FILES: 200000 (default) or e.g. 1000000; TREE: where the
//                                     tree is generated (kept for the next run with that count)
//   snapshot_bench --tree DIR         an existing tree instead (e.g. /usr), as it is
//
// Each phase runs in a child process, so its peak RSS is its own. Figures are warm-cache
// medians of three rounds: the tree is walked once before timing starts.
#include "snapshot/FileLog.h"
#include "snapshot/SnapshotRun.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace kestrova::snapshot;

namespace {

constexpr int kFilesPerFolder = 20;
constexpr int kFoldersPerGroup = 100;
constexpr int kRounds = 3;

class QuietView final : public SnapshotView {
  public:
    void Yield(const SnapshotStatus&) override {}
};

// Paths of about 170 characters, the length of a deep Program Files tree.
fs::path folderOf(const fs::path& tree, int folder)
{
    char group[64];
    char leaf[80];
    std::snprintf(group, sizeof group, "Vendor Application Component Group %03d", folder / kFoldersPerGroup);
    std::snprintf(leaf, sizeof leaf, "Subsystem Runtime Module Folder %05d", folder);
    return tree / group / leaf;
}

void generate(const fs::path& tree, int files)
{
    fs::path marker = tree;
    marker += ".complete"; // beside the tree, not in it
    if (fs::exists(marker))
        return;
    std::fprintf(stderr, "generating %d files in %s\n", files, tree.c_str());
    fs::remove_all(tree);
    for (int file = 0; file < files; ++file) {
        const fs::path folder = folderOf(tree, file / kFilesPerFolder);
        if (file % kFilesPerFolder == 0)
            fs::create_directories(folder);
        char name[64];
        std::snprintf(name, sizeof name, "library_component_resource_%07d.dll", file);
        const int fd = ::open((folder / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ftruncate(fd, file % 65536) != 0) {
            std::perror("generate");
            std::exit(1);
        }
        ::close(fd);
    }
    ::close(::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
}

struct Measure {
    double seconds = 0;
    double cpuSeconds = 0; // user + system, both threads: what a busy machine makes you wait for
    long peakKiB = 0;
};

double secondsOf(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
}

// Runs `phase` in a child process; its wall time and peak resident memory.
template <class Phase> Measure inChild(Phase phase)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
        _exit(phase() ? 0 : 1);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "a phase failed\n");
        std::exit(1);
    }
    return {elapsed.count(), secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime), usage.ru_maxrss};
}

Measure find(const fs::path& tree)
{
    return inChild([&] {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execlp("find", "find", tree.c_str(), "-type", "f", "-printf", "%p\t%s\t%T@\n", nullptr);
        return false;
    });
}

template <class T> bool succeeded(const kestrova::platform::Result<T>& outcome)
{
    if (!outcome)
        std::fprintf(stderr, "%s\n", outcome.error().describe().c_str());
    return outcome.ok();
}

Measure median(std::vector<Measure> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
    Measure middle = runs[runs.size() / 2];
    for (const Measure& run : runs)
        middle.peakKiB = std::max(middle.peakKiB, run.peakKiB);
    return middle;
}

} // namespace

int main(int argc, char** argv)
{
    const bool existing = argc > 2 && std::string_view(argv[1]) == "--tree";
    const int files = existing ? -1 : argc > 1 ? std::atoi(argv[1]) : 200000;
    const fs::path tree =
        argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / ("kv-snapshot-bench-" + std::to_string(files));
    if (!existing)
        generate(tree, files);
    const fs::path appDir = fs::temp_directory_path() / ("kv-snapshot-bench-app-" + std::to_string(getpid()));
    fs::create_directories(appDir);
    const SnapshotFiles snapshotFiles(appDir);
    if (!FileLog::createTemplate(snapshotFiles.logTemplate())) {
        std::fprintf(stderr, "cannot create Log.dat\n");
        return 1;
    }
    const RunPlan plan{Scope::WindowsDrive, "C:\\windows", {{{tree, "C:\\"}, "c:"}}, {}, nullptr};
    QuietView view;
    const auto baseline = [&] {
        const auto outcome = runBaseline(snapshotFiles, plan, view);
        return succeeded(outcome) && (existing || outcome->Total == static_cast<std::uint64_t>(files));
    };
    const auto comparison = [&] {
        const auto outcome = runComparison(snapshotFiles, plan, "", "", view);
        return succeeded(outcome) && (existing || outcome->noChanges());
    };

    find(tree); // warm the cache
    std::vector<Measure> finds, baselines, comparisons;
    for (int round = 0; round < kRounds; ++round) {
        finds.push_back(find(tree));
        baselines.push_back(inChild(baseline));
        comparisons.push_back(inChild(comparison));
    }
    const Measure f = median(finds), b = median(baselines), c = median(comparisons);
    std::printf("%s, warm cache, median of %d\n", tree.c_str(), kRounds);
    std::printf("find -printf  %7.3f s  cpu %6.3f s                 peak %6.1f MiB\n", f.seconds, f.cpuSeconds,
                f.peakKiB / 1024.0);
    for (const auto& [name, m] : {std::pair{"baseline  ", b}, std::pair{"comparison", c}})
        std::printf("%s    %7.3f s  cpu %6.3f s  ratio %5.2f   peak %6.1f MiB\n", name, m.seconds, m.cpuSeconds,
                    m.seconds / f.seconds, m.peakKiB / 1024.0);
    fs::remove_all(appDir);
    return 0;
}
