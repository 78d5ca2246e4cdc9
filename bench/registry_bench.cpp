// Loading and saving a large system.reg, against `wc -l` on the same file in the same run.
//
// Generates a hive of about 50 MB shaped like a real machine's (class registrations, interfaces,
// fonts, device keys; mostly strings, then binary, dwords, lists and a link), then
// times Registry::load, the writing of the text, and Registry::save of a changed hive (which
// includes the flush to disk), best of a few runs each, with the peak memory against the size.
//
//   registry_bench [MEGABYTES]
#include "platform/registry/LineReader.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryKey.h"
#include "platform/registry/WineRegistryParser.h"
#include "platform/registry/WineRegistryWriter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace kestrova::platform;

namespace {

constexpr int kRuns = 3;

// Writes the hive text in pieces, so that making it does not hold 50 MB in memory.
class HiveFileWriter {
  public:
    explicit HiveFileWriter(const std::filesystem::path& file) : m_file(std::fopen(file.c_str(), "wb")) {}
    ~HiveFileWriter() { std::fclose(m_file); }
    HiveFileWriter(const HiveFileWriter&) = delete;
    HiveFileWriter& operator=(const HiveFileWriter&) = delete;

    void key(const std::string& path, const std::string& values)
    {
        m_time += 1234567;
        std::fprintf(m_file, "\n[%s] %llu\n#time=%llx\n%s", path.c_str(),
                     static_cast<unsigned long long>(m_time / 10000000 - 11644473600ULL),
                     static_cast<unsigned long long>(m_time), values.c_str());
    }
    void raw(const std::string& text) { std::fputs(text.c_str(), m_file); }
    long size() const { return std::ftell(m_file); }

  private:
    std::FILE* m_file;
    unsigned long long m_time = 0x1dd8a7aa6d97954ULL;
};

std::string guid(unsigned long long n, unsigned salt)
{
    char text[64];
    std::snprintf(text, sizeof text, "{%08llX-%04X-%04X-%04X-%012llX}", n, salt & 0xFFFF, (salt * 7) & 0xFFFF,
                  (salt * 13) & 0xFFFF, n * 2654435761ULL % 0xFFFFFFFFFFFFULL);
    return text;
}

// A value line in hex form, wrapped as the platform wraps it: after a byte and its comma once the
// line is past 76 characters.
std::string hexLine(const std::string& name, const char* type, const std::vector<std::uint8_t>& bytes)
{
    std::string line = (name.empty() ? "@" : "\"" + name + "\"") + "=" + type;
    std::size_t column = line.size();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", bytes[i]);
        line += byte;
        column += 2;
        if (i + 1 == bytes.size())
            break;
        line += ',';
        if (++column > 76) {
            line += "\\\n  ";
            column = 2;
        }
    }
    return line + "\n";
}

std::vector<std::uint8_t> pattern(std::size_t count, unsigned seed)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed * 31 + i * 17);
    return bytes;
}

std::string linkTo(std::string_view target)
{
    std::vector<std::uint8_t> bytes;
    for (const char c : target)
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0});
    return "#link\n" + hexLine("SymbolicLinkValue", "hex(6):", bytes);
}

void generate(const std::filesystem::path& file, long targetBytes)
{
    HiveFileWriter out(file);
    out.raw("WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n");
    const long classBytes = targetBytes * 6 / 10;
    unsigned long long n = 0;
    for (; out.size() < classBytes; ++n) {
        const std::string key = "Software\\\\Classes\\\\CLSID\\\\" + guid(n, 0x11D0);
        out.key(key, "@=\"Kv Component Object " + std::to_string(n) + "\"\n");
        out.key(key + "\\\\InprocServer32", "@=\"C:\\\\windows\\\\system32\\\\kvcomp" + std::to_string(n % 977) +
                                                ".dll\"\n\"ThreadingModel\"=\"Both\"\n");
        out.key(key + "\\\\ProgID", "@=\"KvComp.Object." + std::to_string(n) + "\"\n");
        if (n % 10 == 0)
            out.key(key + "\\\\TypeLib", "@=\"" + guid(n, 0x2200) + "\"\n\"Version\"=str(2):\"%SystemRoot%\\\\kv\"\n");
    }
    const long interfaceBytes = targetBytes * 8 / 10;
    for (n = 0; out.size() < interfaceBytes; ++n) {
        const std::string key = "Software\\\\Classes\\\\Interface\\\\" + guid(n, 0x3300);
        out.key(key, "@=\"IKvInterface" + std::to_string(n) + "\"\n");
        out.key(key + "\\\\NumMethods", "@=\"" + std::to_string(3 + n % 40) + "\"\n");
        out.key(key + "\\\\ProxyStubClsid32", "@=\"" + guid(n % 1000, 0x11D0) + "\"\n");
    }
    std::string fonts;
    for (int i = 0; i < 3000; ++i) {
        char font[80];
        std::snprintf(font, sizeof font, "\"Kv Font %04d (TrueType)\"=\"kvfont%d.ttf\"\n", i, i);
        fonts += font;
    }
    out.key("Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\Fonts", fonts);
    out.key("Software\\\\Wow6432Node\\\\Classes", linkTo("\\Registry\\Machine\\Software\\Classes\\Wow6432Node"));
    for (n = 0; out.size() < targetBytes; ++n) {
        char device[64];
        std::snprintf(device, sizeof device, "%06llu", n);
        const std::string key = "System\\\\CurrentControlSet\\\\Enum\\\\ROOT\\\\KVDEVICE\\\\" + std::string(device);
        out.key(key, "\"Capabilities\"=dword:00000080\n" +
                         hexLine("ConfigData", "hex:", pattern(40, static_cast<unsigned>(n))) +
                         "\"ConfigFlags\"=dword:00000000\n" +
                         hexLine("HardwareId", "hex(7):", pattern(30, static_cast<unsigned>(n))) +
                         "\"Service\"=\"kvservice\"\n");
        out.key(key + "\\\\Properties", hexLine("", "hex(ffff0007):", pattern(4, static_cast<unsigned>(n))));
    }
}

struct Timing {
    double wall = 1e30; // seconds
    double cpu = 1e30;  // seconds of processor time, which a busy machine does not inflate
};

double processorSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The best of a few runs of `work`; `between` runs untimed after each (to free what it made).
// `who` says whose processor time counts: this process, or the commands it ran.
Timing timed(
    const std::function<void()>& work, const std::function<void()>& between = [] {}, int who = RUSAGE_SELF)
{
    Timing best;
    for (int run = 0; run < kRuns; ++run) {
        const double cpuStart = processorSeconds(who);
        const auto start = std::chrono::steady_clock::now();
        work();
        best.wall =
            std::min(best.wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        best.cpu = std::min(best.cpu, processorSeconds(who) - cpuStart);
        between();
    }
    return best;
}

double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void report(const char* what, double megabytes, const Timing& time, const Timing& wc)
{
    std::printf("%-34s %7.1f ms %6.0f MB/s %6.1f x wc -l | cpu %7.1f ms %6.0f MB/s %6.1f x wc -l\n", what,
                time.wall * 1000, megabytes / time.wall, time.wall / wc.wall, time.cpu * 1000, megabytes / time.cpu,
                time.cpu / wc.cpu);
}

} // namespace

int main(int argc, char** argv)
{
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 50;
    const auto folder =
        std::filesystem::temp_directory_path() / ("kestrova-registry-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const HiveFiles files{folder};
    generate(files.system(), megabytes * 1000 * 1000);
    const auto generated = folder / "generated.reg";
    std::filesystem::copy_file(files.system(), generated);
    const double size = static_cast<double>(std::filesystem::file_size(files.system())) / 1e6;
    std::printf("system.reg: %.1f MB (warm page cache)\n", size);

    // Memory first, while nothing else has been allocated and freed.
    const double baseline = peakMegabytes();
    Result<std::unique_ptr<Registry>> registry = Registry::load(files);
    if (!registry) {
        std::fprintf(stderr, "%s\n", registry.error().describe().c_str());
        return 1;
    }
    const double loadPeak = peakMegabytes();
    RegHandle key = 0;
    const std::uint8_t data[] = {1, 0, 0, 0};
    const auto changeAndSave = [&] {
        if (registry.value()->setValue(key, "Changed", REG_DWORD, data) != ERROR_SUCCESS || !registry.value()->save())
            std::abort();
    };
    if (registry.value()->createKey(HKEY_LOCAL_MACHINE, "Software\\Kv", key) != ERROR_SUCCESS)
        std::abort();
    changeAndSave();
    const double savePeak = peakMegabytes();

    const std::string wc = "wc -l < '" + files.system().string() + "' > /dev/null";
    const Timing wcTime = timed(
        [&] {
            if (std::system(wc.c_str()) != 0)
                std::abort();
        },
        [] {}, RUSAGE_CHILDREN);
    report("wc -l", size, wcTime, wcTime);
    report("save (Registry::save, with fsync)", size, timed(changeAndSave), wcTime);
    registry = Error{};

    const Timing loadTime = timed([&] { registry = Registry::load(files); }, [&] { registry = Error{}; });
    report("load (Registry::load)", size, loadTime, wcTime);

    // The text alone, from a tree of the file as generated; it must come back byte for byte.
    RegistryKey root(u"", 0);
    const int fd = ::open(generated.c_str(), O_RDONLY);
    LineReader lines(fd);
    const auto header = parseWineRegistry(lines, root, "generated.reg", 0);
    ::close(fd);
    if (!header)
        std::abort();
    std::string text;
    report("write text (in memory)", size, timed([&] { text = writeWineRegistry(header.value(), root, text.size()); }),
           wcTime);
    std::ifstream original(generated, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    std::printf("written text %s the generated file\n", text == expected ? "is identical to" : "DIFFERS from");

    std::printf("peak memory: loading %.0f MB (%.2f x the file), saving %.0f MB (%.2f x the file)\n",
                loadPeak - baseline, (loadPeak - baseline) / size, savePeak - baseline, (savePeak - baseline) / size);
    std::filesystem::remove_all(folder);
    return 0;
}
