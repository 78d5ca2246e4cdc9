// The registry part of a snapshot on a large registry, against loading the same hives in the
// same run: the baseline (the registry walked and stored in its database) and the comparison
// (the registry walked again beside the stored rows) should each cost about one load.
//
// Generates, deterministically, a system.reg and a user.reg of KEYS keys in all (700,000 by
// default, a Windows-sized registry) shaped like a machine's (class registrations, interfaces,
// device keys with binary, dword and list values, a few links), loads them, records a baseline,
// changes a thousand keys and values as an install would, and compares. Best of a few runs
// each; the peak memory is set against the size of the hive files.
//
//   registry_snapshot_bench [KEYS]
#include "platform/registry/Registry.h"
#include "snapshot/RegistryBaseline.h"
#include "snapshot/RegistryComparison.h"
#include "snapshot/RegistryTree.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace kestrova::platform;
using namespace kestrova::snapshot;

namespace {

// Each timed phase runs this many times and keeps its fastest wall time and its fastest processor
// time separately, so the two minima may come from different runs.
constexpr int kRuns = 3;

// Writes one text hive for Registry::load. The constructor writes the header, so every key follows
// it, and the destructor closes the file.
class HiveWriter {
  public:
    HiveWriter(const std::filesystem::path& file, const char* relativeTo) : m_file(std::fopen(file.c_str(), "wb"))
    {
        std::fprintf(m_file, "WINE REGISTRY Version 2\n;; All keys relative to %s\n\n#arch=win64\n", relativeTo);
    }
    ~HiveWriter() { std::fclose(m_file); }
    HiveWriter(const HiveWriter&) = delete;
    HiveWriter& operator=(const HiveWriter&) = delete;

    void key(const std::string& path, const std::string& values)
    {
        // Each key's time is 1234567 ticks past the one before, so times are distinct and rising.
        // The bracket line carries the tick count divided by 10,000,000 and less 11644473600,
        // which turns 100-nanosecond ticks since 1601 into seconds since 1970. The #time line
        // carries the raw count in hex.
        m_time += 1234567;
        std::fprintf(m_file, "\n[%s] %llu\n#time=%llx\n%s", path.c_str(),
                     static_cast<unsigned long long>(m_time / 10000000 - 11644473600ULL),
                     static_cast<unsigned long long>(m_time), values.c_str());
    }

  private:
    std::FILE* m_file;
    unsigned long long m_time = 0x1dd8a7aa6d97954ULL;
};

// Gives the same GUID-shaped text for the same n and salt. The different salts keep the CLSID and
// Interface keys apart. For example, guid(1, 0x11D0) gives {00000001-11D0-7CB0-E790-00009E3779B1}:
// 0x11D0 times 7 is 0x7CB0, times 13 is 0xE790, and 1 times 2654435761 is 0x9E3779B1.
std::string guid(unsigned long long n, unsigned salt)
{
    char text[64];
    std::snprintf(text, sizeof text, "{%08llX-%04X-%04X-%04X-%012llX}", n, salt & 0xFFFF, (salt * 7) & 0xFFFF,
                  (salt * 13) & 0xFFFF, n * 2654435761ULL % 0xFFFFFFFFFFFFULL);
    return text;
}

// Byte i is (seed * 31 + i * 17) & 0xFF, written as comma-separated two-digit hex. For example,
// seed 1 and count 3 give "1f,30,41".
std::string hexBytes(unsigned seed, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, i ? ",%02x" : "%02x", (seed * 31 + i * 17) & 0xFF);
        text += byte;
    }
    return text;
}

// Keys come in groups of five: a class with its server and ProgID, an interface, a device.
void generate(const HiveFiles& files, unsigned long long keys)
{
    // Each doubled backslash in these literals becomes the escaped separator that hive text uses.
    // install() later passes single separators to the registry API.
    HiveWriter system(files.system(), "REGISTRY\\\\Machine");
    unsigned long long made = 0;
    // Five keys are made per pass until at least nine tenths of KEYS exist. For 700,000 keys that
    // is 126,000 passes and 630,000 keys. For 12 keys the target is 10, which is two passes.
    for (unsigned long long n = 0; made < keys * 9 / 10; ++n) {
        const std::string clsid = "Software\\\\Classes\\\\CLSID\\\\" + guid(n, 0x11D0);
        system.key(clsid, "@=\"Component " + std::to_string(n) + "\"\n");
        system.key(clsid + "\\\\InprocServer32", "@=\"C:\\\\windows\\\\system32\\\\comp" + std::to_string(n % 977) +
                                                     ".dll\"\n\"ThreadingModel\"=\"Both\"\n");
        system.key(clsid + "\\\\ProgID", "@=\"Comp.Object." + std::to_string(n) + "\"\n");
        system.key("Software\\\\Classes\\\\Interface\\\\" + guid(n, 0x3300), "@=\"IInterface" + std::to_string(n) +
                                                                                 "\"\n\"NumMethods\"=dword:0000000" +
                                                                                 std::to_string(n % 10) + "\n");
        char device[32];
        std::snprintf(device, sizeof device, "%08llu", n);
        system.key("System\\\\CurrentControlSet\\\\Enum\\\\ROOT\\\\DEVICE\\\\" + std::string(device),
                   "\"Capabilities\"=dword:00000080\n\"ConfigData\"=hex:" + hexBytes(static_cast<unsigned>(n), 24) +
                       "\n\"HardwareId\"=hex(7):" + hexBytes(static_cast<unsigned>(n), 20) +
                       "\n\"Service\"=\"service\"\n");
        made += 5;
    }
    // The link key is written after the loop and is not counted in made, so the system hive holds
    // one key more than counted.
    system.key("Software\\\\Wow6432Node\\\\Classes",
               "#link\n\"SymbolicLinkValue\"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,00\n");
    // User keys take the rest of KEYS. Their n starts again at 0, so Settings0 through Settings999
    // exist only when at least 1000 keys are left for this hive. install() aborts otherwise.
    HiveWriter user(files.user(), "REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000");
    for (unsigned long long n = 0; made < keys; ++n, ++made)
        user.key("Software\\\\Vendor" + std::to_string(n % 100) + "\\\\Settings" + std::to_string(n),
                 "\"Path\"=\"C:\\\\Program Files\\\\App" + std::to_string(n) + "\"\n\"Count\"=dword:00000001\n");
}

// An install: a thousand keys added with values, a thousand values changed.
void install(Registry& registry)
{
    // In each pass, a new machine key gets a four-byte binary value, and an existing user key's
    // Count goes from 1 to 2 (little-endian {2,0,0,0}). This gives the comparison both additions
    // and changes to find.
    for (int n = 0; n < 1000; ++n) {
        RegHandle key = 0;
        if (registry.createKey(HKEY_LOCAL_MACHINE, "Software\\Installed\\Part" + std::to_string(n), key) !=
            ERROR_SUCCESS)
            std::abort();
        const std::uint8_t data[] = {1, 2, 3, 4};
        registry.setValue(key, "Data", REG_BINARY, data);
        registry.closeKey(key);
        if (registry.openKey(HKEY_CURRENT_USER,
                             "Software\\Vendor" + std::to_string(n % 100) + "\\Settings" + std::to_string(n),
                             KEY_SIX_RIGHTS, key) != ERROR_SUCCESS)
            std::abort();
        const std::uint8_t count[] = {2, 0, 0, 0};
        registry.setValue(key, "Count", REG_DWORD, count);
        registry.closeKey(key);
    }
}

// Both fields start far above any real time, so the first run's figures replace them.
struct Timing {
    double wall = 1e30;
    double cpu = 1e30;
};

// Adds user and system time for the whole process, so work on every thread counts.
double processorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// between runs after each measured run, outside the timing. The load phase uses it to drop the
// registry, so each load starts with none held.
Timing timed(
    const std::function<void()>& work, const std::function<void()>& between = [] {})
{
    Timing best;
    for (int run = 0; run < kRuns; ++run) {
        const double cpuStart = processorSeconds();
        const auto start = std::chrono::steady_clock::now();
        work();
        best.wall =
            std::min(best.wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        best.cpu = std::min(best.cpu, processorSeconds() - cpuStart);
        between();
    }
    return best;
}

// On Linux ru_maxrss is a high-water mark in kilobytes. It never falls, so each figure taken in
// main includes every earlier phase.
double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void report(const char* what, const Timing& time, const Timing& load)
{
    std::printf("%-36s %8.0f ms %5.2f x load | cpu %8.0f ms %5.2f x load\n", what, time.wall * 1000,
                time.wall / load.wall, time.cpu * 1000, time.cpu / load.cpu);
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 keys.
    const unsigned long long keys = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 700000;
    // The process id keeps concurrent runs from sharing a folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("kestrova-registry-snapshot-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const HiveFiles files{folder};
    generate(files, keys);
    const double hiveMegabytes =
        static_cast<double>(std::filesystem::file_size(files.system()) + std::filesystem::file_size(files.user())) /
        (1024.0 * 1024.0);
    const auto database = folder / "Registry.dat";

    const double before = peakMegabytes();
    Result<std::unique_ptr<Registry>> registry = Registry::load(files);
    if (!registry) {
        std::fprintf(stderr, "%s\n", registry.error().describe().c_str());
        return 1;
    }
    const double loaded = peakMegabytes();
    // This untimed pass (load, baseline, install, comparison) takes the memory figures before any
    // timing, and gives the change count.
    if (!recordRegistryBaseline(*registry.value(), database))
        std::abort();
    const double recorded = peakMegabytes();
    install(*registry.value());
    std::size_t found = 0;
    // The reader is opened anew on each call, so each timed comparison includes opening it. Each
    // call overwrites found.
    const auto compare = [&] {
        auto reader = BaselineReader::open(database, machineIdentity(*registry.value()));
        if (!reader)
            std::abort();
        const auto changes = compareRegistry(*registry.value(), *reader);
        if (!changes)
            std::abort();
        found = changes->count();
    };
    compare();
    const double compared = peakMegabytes();

    // Releases the first registry so the timed loads do not run beside it.
    registry = Error{};
    const Timing load = timed([&] { registry = Registry::load(files); }, [&] { registry = Error{}; });
    // A fresh load, because the last timed run ended by releasing the registry. install() must
    // change an unmodified registry for the comparison to see the same changes.
    registry = Registry::load(files);
    const Timing baseline = timed([&] {
        if (!recordRegistryBaseline(*registry.value(), database))
            std::abort();
    });
    install(*registry.value());
    // All three runs compare the same installed registry against the database left by the last
    // baseline run.
    const Timing comparison = timed(compare);

    std::printf("%llu keys, hive files %.1f MB, baseline database %.1f MB, %zu changes found\n", keys, hiveMegabytes,
                static_cast<double>(std::filesystem::file_size(database)) / (1024.0 * 1024.0), found);
    report("load (Registry::load)", load, load);
    report("baseline (walk + store)", baseline, load);
    report("comparison (walk beside the rows)", comparison, load);
    // Each figure is the cumulative peak above the start, divided by the combined size of both
    // hive files.
    std::printf("peak memory above the start: loaded %.0f MB (%.2f x the hives), baseline %.0f MB (%.2f x), "
                "comparison %.0f MB (%.2f x)\n",
                loaded - before, (loaded - before) / hiveMegabytes, recorded - before,
                (recorded - before) / hiveMegabytes, compared - before, (compared - before) / hiveMegabytes);
    std::filesystem::remove_all(folder);
    return 0;
}
