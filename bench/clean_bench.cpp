// A full cleaning run on a large generated machine, against the cost floor measured in the same
// run: loading and saving the hives plus one stat per file the registry refers to.
//
//   clean_bench KESTROVA [FOLDER]   KESTROVA: the program to time; FOLDER: where the machine is
//                                   generated (kept for the next run)
//
// The machine holds 100,000 classes (half of them dead), 50,000 interfaces (a fifth of them on
// dead proxy-stub classes), 10,000 type libraries and 5,000 extensions (half of each dead). Each
// round copies the pristine hives into a fresh machine whose drive C: is the generated one, and
// runs `kestrova clean --no-dll --no-ocx` (and `--dry-run`) on it as a child process. Figures are
// medians of three rounds, warm cache. A real run is also set against the floor plus the file
// work that recording each removal in the undo file takes.
#include "platform/registry/Registry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace kestrova;

namespace {

constexpr int kClasses = 100000;
constexpr int kInterfaces = 50000;
constexpr int kTypeLibraries = 10000;
constexpr int kExtensions = 5000;
constexpr int kRounds = 3;

std::string guid(int kind, int number)
{
    char text[48];
    std::snprintf(text, sizeof text, "{%08X-%04X-4000-8000-%012X}", 0x6B650000 + kind, kind, number);
    return text;
}

// Live files lie in folders of 1,000, as an installed program's do; dead ones name a folder that
// is gone.
std::string fileOf(const char* kind, int number, bool live, const char* extension)
{
    char path[160];
    std::snprintf(path, sizeof path, "C:\\\\Program Files\\\\%s %s %03d\\\\%s%06d.%s", live ? "Vendor" : "Gone", kind,
                  number / 1000, kind, number, extension);
    return path;
}

std::string hostOf(const fs::path& driveC, std::string windowsPath)
{
    // "C:\\\\Program Files\\\\..." as written in the hive -> the host path below drive_c.
    std::string relative;
    for (std::size_t i = 4; i < windowsPath.size(); ++i) {
        if (windowsPath[i] == '\\') {
            relative += '/';
            ++i;
        } else {
            relative += windowsPath[i];
        }
    }
    return (driveC / relative).string();
}

void touch(const std::string& file)
{
    fs::create_directories(fs::path(file).parent_path());
    ::close(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
}

// Writes the hive and the live files; returns the host path of every file the hive names.
std::vector<std::string> generate(const fs::path& folder)
{
    const fs::path driveC = folder / "drive_c";
    std::vector<std::string> referenced;
    std::ofstream hive(folder / "pristine" / "system.reg", std::ios::binary);
    hive << "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n\n";
    const auto file = [&](const char* kind, int number, bool live, const char* extension) {
        const std::string path = fileOf(kind, number, live, extension);
        referenced.push_back(hostOf(driveC, path));
        if (live)
            touch(referenced.back());
        return path;
    };
    for (int number = 0; number < kClasses; ++number) {
        const std::string key = "[Software\\\\Classes\\\\CLSID\\\\" + guid(1, number);
        hive << key << "] 1\n@=\"Component " << number << "\"\n\n";
        hive << key << "\\\\InprocServer32] 1\n@=\"" << file("component", number, number % 2 == 0, "dll")
             << "\"\n\"ThreadingModel\"=\"Apartment\"\n\n";
        hive << key << "\\\\ProgID] 1\n@=\"Vendor.Component." << number << "\"\n\n";
    }
    for (int number = 0; number < kInterfaces; ++number) {
        const std::string key = "[Software\\\\Classes\\\\Interface\\\\" + guid(2, number);
        hive << key << "] 1\n@=\"IComponent" << number << "\"\n\n";
        hive << key << "\\\\NumMethods] 1\n@=\"7\"\n\n";
        // A fifth name a dead class as their proxy-stub.
        hive << key << "\\\\ProxyStubClsid32] 1\n@=\"" << guid(1, (number * 2 + (number % 5 == 0 ? 1 : 0)) % kClasses)
             << "\"\n\n";
    }
    for (int number = 0; number < kTypeLibraries; ++number) {
        const std::string key = "[Software\\\\Classes\\\\Typelib\\\\" + guid(3, number) + "\\\\1.0";
        hive << key << "] 1\n@=\"Library " << number << "\"\n\n";
        hive << key << "\\\\0\\\\win32] 1\n@=\"" << file("library", number, number % 2 == 0, "tlb") << "\"\n\n";
        hive << key << "\\\\FLAGS] 1\n@=\"0\"\n\n";
    }
    for (int number = 0; number < kExtensions; ++number) {
        char extension[16];
        std::snprintf(extension, sizeof extension, ".x%05d", number);
        const std::string key = "[Software\\\\Classes\\\\" + std::string(extension);
        hive << key << "] 1\n@=\"\"\n\n";
        hive << key << "\\\\Shell\\\\open\\\\command] 1\n@=\"\\\"" << file("viewer", number, number % 2 == 0, "exe")
             << "\\\" \\\"%1\\\"\"\n\n";
    }
    hive << "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion] 1\n\"CurrentVersion\"=\"5.1\"\n"
            "\"SystemRoot\"=\"C:\\\\windows\"\n\n";
    hive.close();
    std::ofstream(folder / "pristine" / "user.reg", std::ios::binary)
        << "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win32\n\n";
    std::ofstream(folder / "pristine" / "userdef.reg", std::ios::binary)
        << "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\.Default\n\n#arch=win32\n\n";
    for (const char* program : {"windows/regedit.exe", "windows/system32/regsvr32.exe"})
        touch((driveC / program).string());
    return referenced;
}

std::vector<std::string> prepare(const fs::path& folder)
{
    const fs::path list = folder / "referenced.txt";
    std::vector<std::string> referenced;
    if (fs::exists(folder / ".complete")) {
        std::ifstream in(list);
        for (std::string line; std::getline(in, line);)
            referenced.push_back(line);
        return referenced;
    }
    std::fprintf(stderr, "generating the machine in %s\n", folder.c_str());
    fs::remove_all(folder);
    fs::create_directories(folder / "pristine");
    referenced = generate(folder);
    std::ofstream out(list);
    for (const auto& file : referenced)
        out << file << "\n";
    std::ofstream(folder / ".complete");
    return referenced;
}

// A fresh machine with the pristine hives and the generated drive C:.
fs::path freshMachine(const fs::path& folder)
{
    const fs::path machine = folder / "machine";
    fs::remove_all(machine);
    fs::create_directories(machine / "dosdevices");
    for (const char* hive : {"system.reg", "user.reg", "userdef.reg"})
        fs::copy_file(folder / "pristine" / hive, machine / hive);
    fs::create_symlink(fs::absolute(folder / "drive_c"), machine / "dosdevices" / "c:");
    // The undo files of an earlier round go, so that every round starts alike (a run files an
    // undo file it finds away first). The exception list stays, as it stays on a user's machine.
    const fs::path driveC = folder / "drive_c";
    fs::remove(driveC / "windows" / "system32" / "KvUndo.reg");
    fs::remove_all(driveC / "Program Files" / "NT Kestrova" / "Keys");
    return machine;
}

double seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs a child and returns its wall time.
template <typename Body>
double timedChild(Body body)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "a timed child failed (status %d)\n", status);
        std::exit(1);
    }
    return seconds(start);
}

// The floor: the hives loaded and saved, and one stat per referenced file.
int floorWork(const fs::path& machine, const std::vector<std::string>& referenced)
{
    auto registry = platform::Registry::load({machine});
    if (!registry.ok())
        return 1;
    for (const platform::RegHandle root : {platform::HKEY_LOCAL_MACHINE, platform::HKEY_CURRENT_USER}) {
        platform::RegHandle key = 0;
        (*registry)->createKey(root, "Software\\BenchFloor", key);
        const std::string data = "x";
        (*registry)->setValue(key, "touched", platform::REG_SZ,
                              std::vector<std::uint8_t>(data.begin(), data.end()));
        (*registry)->closeKey(key);
    }
    struct stat info {};
    int found = 0;
    for (const std::string& file : referenced)
        found += ::stat(file.c_str(), &info) == 0;
    std::fprintf(stderr, "%s", found < 0 ? "?" : "");
    return (*registry)->save().ok() ? 0 : 1;
}

// What every removal of a real run must do on the disk besides: its record, written from the
// registry in memory, is appended to the undo file. Done here as bare system calls, once per
// removal the machine's dead entries make, with the undo file put on the disk once at the end.
int undoRecordWork(const fs::path& driveC, int removals)
{
    const std::string undoFile = (driveC / "windows" / "system32" / "BenchUndo.reg").string();
    const std::string entry(250, 'x');
    for (int removal = 0; removal < removals; ++removal) {
        const int fd = ::open(undoFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, entry.data(), entry.size()) < 0)
            return 1;
        ::close(fd);
    }
    const int fd = ::open(undoFile.c_str(), O_WRONLY | O_CLOEXEC);
    ::fsync(fd);
    ::close(fd);
    ::unlink(undoFile.c_str());
    return 0;
}

int runProgram(const std::string& program, const fs::path& machine, bool dryRun)
{
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(quiet, 1);
    ::dup2(::open("/dev/null", O_RDONLY | O_CLOEXEC), 0);
    std::vector<std::string> words = {program, "--machine", machine.string(), "clean", "--no-dll", "--no-ocx"};
    if (dryRun)
        words.push_back("--dry-run");
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    return 127;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: clean_bench KESTROVA [FOLDER]\n");
        return 2;
    }
    const std::string program = fs::absolute(argv[1]).string();
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "kestrova-clean-bench";
    const std::vector<std::string> referenced = prepare(folder);

    // Half of the classes, type libraries and extensions are dead, and a fifth of the interfaces.
    constexpr int removals = kClasses / 2 + kInterfaces / 5 + kTypeLibraries / 2 + kExtensions / 2;
    std::vector<double> floors, records, cleans, previews;
    for (int round = 0; round < kRounds; ++round) {
        fs::path machine = freshMachine(folder);
        floors.push_back(timedChild([&] { return floorWork(machine, referenced); }));
        records.push_back(timedChild([&] { return undoRecordWork(folder / "drive_c", removals); }));
        machine = freshMachine(folder);
        previews.push_back(timedChild([&] { return runProgram(program, machine, true); }));
        machine = freshMachine(folder);
        cleans.push_back(timedChild([&] { return runProgram(program, machine, false); }));
    }
    const double floor = median(floors);
    std::printf("machine: %d classes, %d interfaces, %d type libraries, %d extensions; %zu files referenced\n",
                kClasses, kInterfaces, kTypeLibraries, kExtensions, referenced.size());
    std::printf("floor (load + save hives, one stat per file): %.2f s\n", floor);
    std::printf("clean --dry-run --no-dll --no-ocx:            %.2f s = %.2fx the floor\n", median(previews),
                median(previews) / floor);
    std::printf("clean --no-dll --no-ocx:                      %.2f s = %.2fx the floor\n", median(cleans),
                median(cleans) / floor);
    const double recordFloor = floor + median(records);
    std::printf("floor + the undo records of %d removals:   %.2f s; the real run is %.2fx that\n", removals,
                recordFloor, median(cleans) / recordFloor);
    return 0;
}
