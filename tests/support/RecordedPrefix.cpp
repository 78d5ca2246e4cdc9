/*
 * Builds a test machine folder from recorded data under KESTROVA_TEST_DATA. system.reg is the
 * fresh hive, optionally followed by planted or installed entries, and the installed case also
 * gets a user.reg. Under drive_c, a one-byte file is made for each path that the recorded lists or
 * the planted live set name. addRecordedProgIdInstall appends a further recorded install to a
 * folder already laid out, and plantedDeadEntries gives key paths of planted entries in the text
 * form tests compare.
 */
#include "support/RecordedPrefix.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace kestrova::testing {

namespace fs = std::filesystem;

namespace {

const fs::path RecordedFolder = fs::path(KESTROVA_TEST_DATA) / "views";
const fs::path InstalledFolder = fs::path(KESTROVA_TEST_DATA) / "uninstall";

// Host paths below drive_c of the planted registrations that live: each is named through the
// view that finds it (a 32-bit program's system32 is syswow64, its %ProgramFiles% the x86 one).
constexpr std::string_view PlantedLiveFiles[] = {
    "windows/system32/kvviews-live64.dll",
    "windows/system32/kvviews-live64.tlb",
    "windows/syswow64/kvviews-live32.dll",
    "windows/syswow64/kvviews-live32.exe",
    "windows/syswow64/kvviews-live32.tlb",
    "Program Files (x86)/KvViews/live32.dll",
    "Program Files (x86)/KvViews/nsis.exe",
};

// Reads a whole file as bytes; a missing file records a failure and yields empty text, and the
// layout carries on.
std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << file;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders and writes a single byte, replacing any file already there, since
// only the file's presence matters.
void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << 'x';
    EXPECT_TRUE(out.good()) << "cannot write " << file;
}

// Each non-empty line of the list is a path relative to drive.
void touchListed(const fs::path& drive, const fs::path& list)
{
    std::istringstream files(readText(list));
    for (std::string line; std::getline(files, line);)
        if (!line.empty())
            touch(drive / line);
}

} // namespace

// The folder itself must exist, since only the folders below drive_c are created, by touch.
// Planted and Installed each append their own recorded system entries after the fresh hive, with a
// newline so the added text starts on its own line. The temporary stream truncates any earlier
// system.reg and closes at the end of the statement.
void layOutRecordedPrefix(const fs::path& folder, RecordedEntries entries)
{
    std::string hive = readText(RecordedFolder / "fresh-system.reg");
    if (entries == RecordedEntries::Planted)
        hive += "\n" + readText(RecordedFolder / "planted-system.reg");
    if (entries == RecordedEntries::Installed)
        hive += "\n" + readText(InstalledFolder / "planted-system.reg");
    std::ofstream(folder / "system.reg", std::ios::binary | std::ios::trunc) << hive;

    const fs::path drive = folder / "drive_c";
    touchListed(drive, RecordedFolder / "fresh-files.txt");
    if (entries == RecordedEntries::Planted)
        for (const auto file : PlantedLiveFiles)
            touch(drive / std::string(file));
    // Only Installed writes user.reg, built from its fresh and planted user hives.
    if (entries == RecordedEntries::Installed) {
        std::ofstream(folder / "user.reg", std::ios::binary | std::ios::trunc)
            << readText(InstalledFolder / "fresh-user.reg") << "\n" << readText(InstalledFolder / "planted-user.reg");
        touchListed(drive, InstalledFolder / "planted-files.txt");
    }
}

// Opens system.reg for appending, so it must follow layOutRecordedPrefix; the recorded ProgId
// entries land after what is already there, and each file the list names is touched under drive_c.
void addRecordedProgIdInstall(const fs::path& folder)
{
    const fs::path recorded = fs::path(KESTROVA_TEST_DATA) / "progids";
    std::ofstream(folder / "system.reg", std::ios::binary | std::ios::app)
        << "\n" << readText(recorded / "planted-system.reg");
    std::istringstream files(readText(recorded / "left-files.txt"));
    for (std::string line; std::getline(files, line);)
        if (!line.empty())
            touch(folder / "drive_c" / line);
}

const std::vector<std::string_view>& plantedDeadEntries()
{
    // Built once, on the first call; the views point at string literals that live for the whole
    // run. Adjacent raw literals join into one string, so each SharedDLLs entry is a key path,
    // then " value ", then a value name that is a file path; the list holds eleven entries.
    static const std::vector<std::string_view> dead = {
        // File types, the machine's own view, then the 32-bit one.
        R"(HKEY_CLASSES_ROOT\.kvviewsgone64)",
        R"(HKEY_CLASSES_ROOT\Wow6432Node\.kvviewsgone32)",
        // Classes.
        R"(HKEY_CLASSES_ROOT\CLSID\{6B5F0001-0000-4000-8000-000000000064})",
        R"(HKEY_CLASSES_ROOT\Wow6432Node\CLSID\{6B5F0001-0000-4000-8000-000000000032})",
        // App Paths, shared by both views: scanned once.
        R"(HKEY_LOCAL_MACHINE\Software\Microsoft\windows\CurrentVersion\App Paths\kvviewsgone.exe)",
        // SharedDLLs, a key of each view.
        R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\SharedDLLs)"
        R"( value C:\Program Files\KvViews\gone64.dll)",
        R"(HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\SharedDLLs)"
        R"( value C:\windows\system32\kvviews-gone32.dll)",
        // Interfaces.
        R"(HKEY_CLASSES_ROOT\Interface\{6B5F0003-0000-4000-8000-000000000064})",
        R"(HKEY_CLASSES_ROOT\Wow6432Node\Interface\{6B5F0003-0000-4000-8000-000000000032})",
        // Type libraries, shared by both views: scanned once.
        R"(HKEY_CLASSES_ROOT\Typelib\{6B5F0005-0000-4000-8000-000000000032})",
        R"(HKEY_CLASSES_ROOT\Typelib\{6B5F0005-0000-4000-8000-000000000064})",
    };
    return dead;
}

} // namespace kestrova::testing
