// `kestrova clean` on a sample machine: what it removes and keeps, that a preview changes no byte
// of the machine, and that importing the undo file brings the registry back as it was.
#include "RunWords.h"
#include "support/FolderContents.h"
#include "support/TempFolder.h"
#include "platform/regedit/RegKeyExport.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kestrova;
namespace fs = std::filesystem;

namespace {

using cli::testing::Outcome;
using cli::testing::runWords;
using kestrova::testing::folderContents;

// The machine's registry below a root, as the registry editor exports it: every key, every value
// with its type and bytes, in the registry's own order.
std::string exported(const fs::path& folder, const char* root)
{
    auto registry = platform::Registry::load({folder});
    if (!registry.ok())
        return registry.error().describe();
    const auto text = platform::exportKeyText(**registry, root, platform::RegFileFormat::Version5);
    return text.ok() ? text.value() : text.error().describe();
}

std::vector<std::string> linesStartingWith(const std::string& text, std::string_view prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(prefix))
            lines.push_back(line.substr(prefix.size()));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The dead registrations of the sample machine: the uninstalled program's files are gone.
const std::vector<std::string> DeadEntries = {
    R"(HKEY_CLASSES_ROOT\CLSID\{0D1C1A55-0000-4000-8000-000000000005})",
    R"(HKEY_CLASSES_ROOT\CLSID\{0D1C1A55-0000-4000-8000-000000000006})",
    R"(HKEY_CLASSES_ROOT\CLSID\{0D1C1A55-0000-4000-8000-000000000007})",
    R"(HKEY_CLASSES_ROOT\Interface\{0D1C1A55-1000-4000-8000-000000000002})",
    R"(HKEY_CLASSES_ROOT\Typelib\{0D1C1A55-2000-4000-8000-000000000002})",
    R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts value Gone Serif (TrueType))",
    R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Extensions value gone)",
    R"(HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\SharedDLLs value C:\Program Files\Common Files\Gone\goneshared.dll)",
    // The phase names the key as it walks it, "windows" in lower case.
    R"(HKEY_LOCAL_MACHINE\Software\Microsoft\windows\CurrentVersion\App Paths\gone.exe)",
    R"(HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Session Manager\KnownDLLs value gonebare)",
};

class CleanCommandTest : public ::testing::Test {
protected:
    CleanCommandTest() : folder(fs::temp_directory_path() / ("kestrova-clean-" + std::to_string(::getpid())))
    {
        fs::remove_all(folder);
        EXPECT_EQ(runWords({"sample-machine", folder.string()}).status, 0);
    }
    ~CleanCommandTest() override { fs::remove_all(folder); }

    Outcome clean(std::vector<std::string> options)
    {
        std::vector<std::string> words = {"--machine", folder.string(), "clean", "--no-dll", "--no-ocx"};
        words.insert(words.end(), options.begin(), options.end());
        return runWords(words);
    }

    fs::path folder;
};

TEST_F(CleanCommandTest, APreviewNamesTheDeadEntriesAndChangesNoByteOfTheMachine)
{
    const auto before = folderContents(folder);
    const Outcome preview = clean({"--dry-run"});
    ASSERT_EQ(preview.status, 0) << preview.err;
    EXPECT_EQ(linesStartingWith(preview.out, "would remove "), DeadEntries) << preview.out;
    EXPECT_EQ(folderContents(folder), before);
}

TEST_F(CleanCommandTest, RemovesExactlyTheDeadEntriesAndTheUndoFileBringsThemBack)
{
    const std::string machineBefore = exported(folder, "HKEY_LOCAL_MACHINE");
    const std::string userBefore = exported(folder, "HKEY_CURRENT_USER\\Software\\Microsoft");

    const Outcome cleaned = clean({});
    ASSERT_EQ(cleaned.status, 0) << cleaned.err;
    EXPECT_EQ(linesStartingWith(cleaned.out, "removed "), DeadEntries) << cleaned.out;
    EXPECT_NE(cleaned.out.find("The Registry has been cleaned"), std::string::npos);
    const std::string machineAfter = exported(folder, "HKEY_LOCAL_MACHINE");
    for (const char* live : {"{0D1C1A55-0000-4000-8000-000000000001}", "{0D1C1A55-0000-4000-8000-000000000002}",
                             "{0D1C1A55-0000-4000-8000-000000000003}", "{0D1C1A55-0000-4000-8000-000000000004}",
                             "{0D1C1A55-1000-4000-8000-000000000001}", "{0D1C1A55-2000-4000-8000-000000000001}",
                             "App Paths\\viewer.exe]", "samplesans.ttf", "Sample\\\\shared.dll", "\"samplelive\"",
                             "\"kvs\"", "Classes\\.gone]"})
        EXPECT_NE(machineAfter.find(live), std::string::npos) << live;

    // A second run finds nothing more.
    const Outcome again = clean({});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(linesStartingWith(again.out, "removed "), std::vector<std::string>{}) << again.out;
    EXPECT_NE(again.out.find("No file system errors found in the Registry"), std::string::npos);

    // The second run filed the first run's undo file in the Keys folder, since it was not empty.
    std::vector<fs::path> filed;
    for (const auto& entry : fs::directory_iterator(folder / "drive_c/Program Files/NT Kestrova/Keys"))
        filed.push_back(entry.path());
    ASSERT_EQ(filed.size(), 1u);
    const Outcome undone = runWords({"--machine", folder.string(), "undo", filed[0].string()});
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(exported(folder, "HKEY_LOCAL_MACHINE"), machineBefore);
    EXPECT_EQ(exported(folder, "HKEY_CURRENT_USER\\Software\\Microsoft"), userBefore);
}

// The preview's output and the undo file of a real run, byte for byte as recorded from this
// machine (tests/data/clean): work on how the registry is read and stored must change neither.
TEST_F(CleanCommandTest, PreviewAndUndoFileStayByteForByteAsRecorded)
{
    const fs::path recorded = fs::path(KESTROVA_TEST_DATA) / "clean";
    const Outcome preview = clean({"--dry-run"});
    ASSERT_EQ(preview.status, 0) << preview.err;
    EXPECT_EQ(preview.out, kestrova::testing::readFile(recorded / "sample-machine-preview.txt"));

    const Outcome cleaned = clean({});
    ASSERT_EQ(cleaned.status, 0) << cleaned.err;
    EXPECT_EQ(kestrova::testing::readFile(folder / "drive_c/windows/system32/KvUndo.reg"),
              kestrova::testing::readFile(recorded / "sample-machine-undo.reg"));
}

TEST_F(CleanCommandTest, WrongOptionsAreUsageErrors)
{
    const Outcome wrong = clean({"--frobnicate"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "kestrova: clean: unknown option --frobnicate (see kestrova clean --help)\n");
    const Outcome help = runWords({"clean", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--remove-uncertain"), std::string::npos);
}

} // namespace
