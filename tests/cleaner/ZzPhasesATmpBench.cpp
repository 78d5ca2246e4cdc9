// TEMPORARY measurement (phasesA); to be deleted.
#include "cleaner/FileTypePhase.h"
#include "cleaner/InterfacePhase.h"
#include "cleaner/TypeLibraryPhase.h"
#include "CleanerWorld.h"
#include <chrono>
#include <cstdio>
using namespace kestrova;
namespace {
// Puts kind as eight hex digits in the first group and n as twelve zero-padded decimal digits in
// the last, so GUIDs of different kinds never collide. For example, guid(2, 7) gives
// {00000002-0000-4000-8000-000000000007}.
std::string guid(int kind, int n) { char b[64]; std::snprintf(b, sizeof b, "{%08X-0000-4000-8000-%012d}", kind, n); return b; }
// The DISABLED_ prefix makes gtest skip this test unless it is run with
// --gtest_also_run_disabled_tests.
TEST(DISABLED_PhasesABench, Big)
{
    kestrova::testing::CleanerWorld world;
    std::string t;
    // Each C++ "\\\\" puts two backslashes into the registry text. The server x.dll is not among
    // the files added below.
    for (int i = 0; i < 100000; ++i) t += "[Software\\\\Classes\\\\CLSID\\\\" + guid(1, i) + "\\\\InprocServer32]\n@=\"C:\\\\windows\\\\system32\\\\x.dll\"\n\n";
    // Every tenth interface (i % 10 == 0) names a kind-9 stub class that no key above creates. The
    // others name the kind-1 class with the same n, which exists because n stays below 100000.
    for (int i = 0; i < 50000; ++i) t += "[Software\\\\Classes\\\\Interface\\\\" + guid(2, i) + "\\\\ProxyStubClsid32]\n@=\"" + guid(i % 10 == 0 ? 9 : 1, i) + "\"\n\n";
    for (int i = 0; i < 10000; ++i) {
        const std::string v = i % 10 == 1 ? "1.0\\\\409" : "1.0\\\\0";
        // Every tenth library (i % 10 == 0) names gone.tlb, which is never added as a file. Where
        // i % 10 == 1, the version path is 1.0\409 instead of 1.0\0.
        t += "[Software\\\\Classes\\\\Typelib\\\\" + guid(3, i) + "\\\\" + v + "\\\\win32]\n@=\"C:\\\\windows\\\\system32\\\\" + (i % 10 == 0 ? "gone" : "x") + ".tlb\\\\2\"\n\n";
    }
    for (int i = 0; i < 5000; ++i) t += "[Software\\\\Classes\\\\.e" + std::to_string(i) + "\\\\Shell\\\\open\\\\command]\n@=\"" + (i % 10 == 0 ? "gone" : "notepad") + ".exe %1\"\n\n";
    world.machine.systemReg(t).file(R"(C:\windows\system32\notepad.exe)").file(R"(C:\windows\system32\x.tlb)");
    world.open({.dryRun = true});
    // The phases run in order on one world. Each printed count is the growth of world.view.removed
    // during that phase alone, and the time is measured with steady_clock.
    const auto time = [&](const char* what, cleaner::CleaningPhase&& phase) {
        const auto start = std::chrono::steady_clock::now();
        const auto before = world.view.removed.size();
        phase.run(world.context());
        std::printf("%s: %.2f s, %zu removed\n", what, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), world.view.removed.size() - before);
    };
    time("file types", cleaner::FileTypePhase());
    time("interfaces", cleaner::InterfacePhase());
    time("type libraries", cleaner::TypeLibraryPhase());
}
}
