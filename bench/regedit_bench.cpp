// The registry editor's export and import of a 20,000-key subtree, against loading the hive file
// that holds it, in the same run.
//
//   regedit_bench [KEYS]      KEYS: size of the subtree (default 20000)
//
// Figures are the best of three warm runs, in wall-clock and in processor time. Each import starts from a freshly
// loaded registry without the subtree, so every key and value is created.
#include "platform/TextEncoding.h"
#include "platform/regedit/RegFileParser.h"
#include "platform/regedit/RegImport.h"
#include "platform/regedit/RegKeyExport.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace kestrova::platform;

namespace {

// Each timing is the best of this many rounds; best() runs its untimed prepare step before every
// round.
constexpr int kRounds = 3;
// i / 200 fills the first GUID field, so 200 consecutive keys share it: key 450 gets
// {00000002-2CEF-4953-A8AB-000000000450}.
constexpr int kKeysPerGroup = 200;
constexpr std::string_view kSubtree = "Software\\Classes\\CLSID";

// Prints the message and ends the process with status 1, so each step that follows may assume the
// earlier ones succeeded.
void check(bool ok, const std::string& what)
{
    if (!ok) {
        std::fprintf(stderr, "regedit_bench: %s\n", what.c_str());
        std::exit(1);
    }
}

// The ternary calls error() only on failure; on success the message is never built.
std::unique_ptr<Registry> load(const fs::path& folder)
{
    auto registry = Registry::load(HiveFiles{folder});
    check(registry.ok(), registry.ok() ? "" : registry.error().describe());
    return std::move(registry).value();
}

// Callers append u'\0' to the text, so the terminator is stored as part of the value's bytes.
void setValue(Registry& registry, RegHandle key, std::string_view name, std::uint32_t type, std::u16string_view text)
{
    const auto bytes = bytesFromUtf16(text);
    check(registry.setValue(key, name, type, bytes) == ERROR_SUCCESS, "cannot set a value");
}

// Class registrations, as a cleaner meets them: each with a server path, a threading model, an
// expandable path, a number and some bytes.
void generate(Registry& registry, int keys)
{
    // Each pass creates one InprocServer32 key and sets five values on it: a server path, a
    // threading model, an expandable path, a dword and 40 bytes.
    for (int i = 0; i < keys; ++i) {
        char path[160];
        std::snprintf(path, sizeof path, "%s\\{%08X-2CEF-4953-A8AB-%012d}\\InprocServer32", kSubtree.data(),
                      i / kKeysPerGroup, i);
        RegHandle key = 0;
        check(registry.createKey(HKEY_LOCAL_MACHINE, path, key) == ERROR_SUCCESS, "cannot create a key");
        const std::u16string number = toUtf16(std::to_string(i));
        setValue(registry, key, "", REG_SZ,
                 u"C:\\Program Files\\Vendor\\Product\\component" + number + u".dll" + std::u16string(1, u'\0'));
        setValue(registry, key, "ThreadingModel", REG_SZ, std::u16string(u"Apartment") + u'\0');
        setValue(registry, key, "Expand", REG_EXPAND_SZ, u"%ProgramFiles%\\Vendor\\" + number + u'\0');
        // The low byte of i, then 1, 0, 0; with i = 300 the bytes are 44, 1, 0, 0.
        const std::uint8_t dword[] = {static_cast<std::uint8_t>(i), 1, 0, 0};
        check(registry.setValue(key, "Flags", REG_DWORD, dword) == ERROR_SUCCESS, "cannot set a value");
        std::uint8_t bytes[40];
        // The bytes wrap at 256: with i = 250 they run 250 to 255, then 0 to 33.
        for (std::size_t b = 0; b < sizeof bytes; ++b)
            bytes[b] = static_cast<std::uint8_t>(i + b);
        check(registry.setValue(key, "Data", REG_BINARY, bytes) == ERROR_SUCCESS, "cannot set a value");
        registry.closeKey(key);
    }
}

// Reads the whole file into one string; a file that cannot be opened yields an empty string.
std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Wall-clock and processor time of one run; on a busy machine the second is the steadier figure.
struct Timing {
    // Both fields start huge so that the first round's figures always replace them through
    // std::min.
    double wall = 1e30;
    double cpu = 1e30;
};

// CLOCK_PROCESS_CPUTIME_ID counts processor time across every thread of this process.
double processorSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The wall and processor minima are kept separately, so the two figures may come from different
// rounds.
Timing best(const std::function<void()>& prepare, const std::function<void()>& run)
{
    Timing fastest;
    for (int round = 0; round < kRounds; ++round) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processorSeconds();
        run();
        fastest.cpu = std::min(fastest.cpu, processorSeconds() - cpuStart);
        fastest.wall =
            std::min(fastest.wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return fastest;
}

void print(const char* what, const Timing& timing, const Timing& load)
{
    std::printf("%-12s %8.1f ms %6.2f x load   cpu %8.1f ms %6.2f x load\n", what, timing.wall * 1000,
                timing.wall / load.wall, timing.cpu * 1000, timing.cpu / load.cpu);
}

} // namespace

int main(int argc, char** argv)
{
    // atoi yields 0 for text that is not a number, which makes an empty subtree.
    const int keys = argc > 1 ? std::atoi(argv[1]) : 20000;
    // The process id in the name keeps concurrent runs apart; the folder is removed at the end.
    const fs::path folder = fs::temp_directory_path() / ("kestrova-regedit-bench-" + std::to_string(::getpid()));
    const fs::path full = folder / "full";
    const fs::path empty = folder / "empty";
    fs::create_directories(full);
    fs::create_directories(empty);

    {
        // The scope destroys this registry once it is saved, so the timed loads read the hive from
        // full/system.reg.
        auto registry = load(full);
        generate(*registry, keys);
        check(registry->save().ok(), "cannot save the generated hive");
    }
    const std::string key = "HKEY_LOCAL_MACHINE\\" + std::string(kSubtree);
    const fs::path exported = folder / "export.reg";
    std::unique_ptr<Registry> registry;

    // The reset frees the previous registry outside the timed part; the registry from the last
    // round stays loaded for the export.
    const Timing loading = best([&] { registry.reset(); }, [&] { registry = load(full); });
    const Timing exporting = best(
        [] {}, [&] { check(exportKey(*registry, key, RegFileFormat::Version5, exported).ok(), "the export failed"); });
    std::string bytes;
    // The file is read in the untimed step, so only the parse is measured.
    const Timing parsing =
        best([&] { bytes = readFile(exported); },
             [&] { check(parseRegFile(bytes, "export.reg").ok(), "the export does not read back"); });
    // Each round loads the empty folder, so the import has to create every key and value rather
    // than overwrite them.
    const Timing importing = best([&] { registry = load(empty); },
                                  [&] {
                                      const auto summary = importRegFile(*registry, exported);
                                      check(summary.ok(), summary.ok() ? "" : summary.error().describe());
                                  });

    std::printf("subtree: %d keys under %s (system.reg %.1f MiB, export %.1f MiB)\n", keys, key.c_str(),
                fs::file_size(full / "system.reg") / 1048576.0, fs::file_size(exported) / 1048576.0);
    // Timed against itself, the load always prints a ratio of 1.00; the other rows are multiples
    // of it.
    print("load hive", loading, loading);
    print("export", exporting, loading);
    print("import", importing, loading);
    print("  parsing", parsing, loading);
    fs::remove_all(folder);
    return 0;
}
