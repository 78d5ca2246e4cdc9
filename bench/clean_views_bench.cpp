// The cost of a cleaning preview on a 64-bit machine as its 32-bit registry view grows: the same
// machine with an empty 32-bit view, and with a 32-bit view as large as the 64-bit one.
//
//   clean_views_bench KESTROVA [FOLDER]   KESTROVA: the program to time; FOLDER: where the
//                                         machines are generated (kept for the next run)
//
// Each view holds 20,000 classes (half of them dead, the live ones' files named under system32
// and lying in the view's own system folder), 10,000 interfaces, 2,000 extensions and 2,000
// SharedDLLs values; the type libraries (2,000) are shared by the views, as Wine links them. The
// preview (`kestrova clean --dry-run --no-dll --no-ocx`) runs as a child process on each machine;
// figures are medians of three rounds, warm cache. With the 32-bit view as large as the 64-bit
// one, twice the keys are scanned: the ratio of the two times should stay at or below that.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kClasses = 20000;
constexpr int kInterfaces = 10000;
constexpr int kExtensions = 2000;
constexpr int kSharedDlls = 2000;
constexpr int kTypeLibraries = 2000;
constexpr int kRounds = 3;

std::string guid(int kind, int number)
{
    char text[48];
    std::snprintf(text, sizeof text, "{%08X-%04X-4000-8000-%012X}", 0x6B760000 + kind, kind, number);
    return text;
}

void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    ::close(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
}

// The registrations of one view: classesKey is "Software\\Classes" or its Wow6432Node, softwareKey
// "Software" or "Software\\Wow6432Node"; live files go into the view's system folder.
void writeView(std::ofstream& hive, const std::string& classesKey, const std::string& softwareKey,
               const fs::path& systemFolder, const char* tag)
{
    const auto file = [&](const char* kind, int number, bool live, const char* extension) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%s%06d.%s", tag, kind, number, extension);
        if (live)
            touch(systemFolder / name);
        return std::string("C:\\\\windows\\\\system32\\\\") + (live ? "" : "gone\\\\") + name;
    };
    for (int number = 0; number < kClasses; ++number) {
        const std::string key = "[" + classesKey + "\\\\CLSID\\\\" + guid(1, number);
        hive << key << "] 1\n@=\"Component " << number << "\"\n\n";
        hive << key << "\\\\InprocServer32] 1\n@=\"" << file("c", number, number % 2 == 0, "dll") << "\"\n\n";
    }
    for (int number = 0; number < kInterfaces; ++number) {
        const std::string key = "[" + classesKey + "\\\\Interface\\\\" + guid(2, number);
        hive << key << "] 1\n@=\"I" << number << "\"\n\n";
        hive << key << "\\\\ProxyStubClsid32] 1\n@=\"" << guid(1, (number * 2 + (number % 5 == 0)) % kClasses)
             << "\"\n\n";
    }
    for (int number = 0; number < kExtensions; ++number) {
        char extension[16];
        std::snprintf(extension, sizeof extension, ".%s%05d", tag, number);
        hive << "[" << classesKey << "\\\\" << extension << "\\\\Shell\\\\open\\\\command] 1\n@=\""
             << file("v", number, number % 2 == 0, "exe") << " %1\"\n\n";
    }
    hive << "[" << softwareKey << "\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\SharedDLLs] 1\n";
    for (int number = 0; number < kSharedDlls; ++number)
        hive << "\"" << file("s", number, number % 2 == 0, "dll") << "\"=dword:00000001\n";
    hive << "\n";
}

void generate(const fs::path& machine, bool full32BitView)
{
    const fs::path driveC = machine / "drive_c";
    fs::create_directories(machine / "dosdevices");
    fs::create_symlink("../drive_c", machine / "dosdevices" / "c:");
    std::ofstream hive(machine / "system.reg", std::ios::binary);
    hive << "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
    writeView(hive, "Software\\\\Classes", "Software", driveC / "windows" / "system32", "n");
    if (full32BitView)
        writeView(hive, "Software\\\\Classes\\\\Wow6432Node", "Software\\\\Wow6432Node",
                  driveC / "windows" / "syswow64", "w");
    for (int number = 0; number < kTypeLibraries; ++number)
        hive << "[Software\\\\Classes\\\\Typelib\\\\" << guid(3, number)
             << "\\\\1.0\\\\0\\\\win64] 1\n@=\"C:\\\\gone\\\\" << number << ".tlb\"\n\n";
    // The link Wine makes: the views share their type libraries.
    hive << "[Software\\\\Classes\\\\Wow6432Node\\\\Typelib] 1\n#link\n\"SymbolicLinkValue\"=hex(6):";
    const std::string target = "\\Registry\\Machine\\Software\\Classes\\Typelib";
    for (std::size_t i = 0; i < target.size(); ++i)
        hive << (i ? "," : "") << std::hex << static_cast<int>(target[i]) << std::dec << ",00";
    hive << "\n\n[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion] 1\n\"SystemRoot\"=\"C:\\\\windows\"\n\n";
    for (const char* name : {"user.reg", "userdef.reg"})
        std::ofstream(machine / name) << "WINE REGISTRY Version 2\n\n#arch=win64\n";
    for (const char* program : {"windows/regedit.exe", "windows/system32/regsvr32.exe"})
        touch(driveC / program);
    std::ofstream(machine / ".complete");
}

double previewSeconds(const std::string& program, const fs::path& machine)
{
    // The exception list and undo file of an earlier round go, so that every round starts alike.
    fs::remove_all(machine / "drive_c" / "Program Files" / "NT Kestrova");
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(quiet, 1);
        ::dup2(::open("/dev/null", O_RDONLY | O_CLOEXEC), 0);
        std::vector<std::string> words = {program, "--machine", machine.string(), "clean", "--no-dll", "--no-ocx",
                                          "--dry-run"};
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the preview failed (status %d)\n", status);
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double medianPreview(const std::string& program, const fs::path& machine)
{
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round)
        times.push_back(previewSeconds(program, machine));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: clean_views_bench KESTROVA [FOLDER]\n");
        return 2;
    }
    const std::string program = fs::absolute(argv[1]).string();
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "kestrova-views-bench";
    const fs::path ownOnly = folder / "own-view-only";
    const fs::path both = folder / "both-views";
    for (const auto& [machine, full] : {std::pair{ownOnly, false}, std::pair{both, true}}) {
        if (fs::exists(machine / ".complete"))
            continue;
        std::fprintf(stderr, "generating %s\n", machine.c_str());
        fs::remove_all(machine);
        generate(machine, full);
    }
    const double one = medianPreview(program, ownOnly);
    const double two = medianPreview(program, both);
    const int perView = kClasses * 2 + kInterfaces * 2 + kExtensions * 2 + kSharedDlls;
    std::printf("per view: %d classes, %d interfaces, %d extensions, %d SharedDLLs values; %d shared type "
                "libraries\n",
                kClasses, kInterfaces, kExtensions, kSharedDlls, kTypeLibraries);
    std::printf("preview, empty 32-bit view:          %.2f s\n", one);
    std::printf("preview, 32-bit view as large:       %.2f s\n", two);
    std::printf("time ratio %.2f for %.2f times the keys and values scanned\n", two / one,
                static_cast<double>(2 * perView + kTypeLibraries) / (perView + kTypeLibraries));
    return 0;
}
