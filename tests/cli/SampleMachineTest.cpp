/*
 * Checks that createSampleMachine builds a prefix that platform::Machine can open, with a class
 * registration naming a file that exists, one naming a file that does not, and a startup entry. It
 * also checks that creation refuses a folder that already holds something. Each test uses a temp
 * folder and removes it at the end.
 */
#include "cli/SampleMachine.h"

#include "platform/Machine.h"
#include "system/RegistryText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace kestrova;
namespace fs = std::filesystem;

namespace {

fs::path freshFolder(const std::string& name)
{
    // The process id in the name keeps concurrent test processes apart, and removing the folder
    // first clears what a run that stopped before its own cleanup left behind.
    const fs::path folder = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    return folder;
}

} // namespace

TEST(SampleMachine, IsAPrefixWhoseLiveRegistrationsNameExistingFiles)
{
    const fs::path folder = freshFolder("kestrova-sample");
    ASSERT_TRUE(cli::createSampleMachine(folder).ok());
    auto machine = platform::Machine::open(folder);
    ASSERT_TRUE(machine.ok()) << machine.error().describe();
    auto& registry = (*machine)->registry();
    const auto& paths = (*machine)->paths();

    const auto live = system::readStringValue(
        registry, platform::HKEY_CLASSES_ROOT, "CLSID\\{0D1C1A55-0000-4000-8000-000000000001}\\InprocServer32", "");
    ASSERT_TRUE(live.has_value());
    // toHostPath maps the stored Windows-style path into the prefix folder. The first registration
    // must lead to a regular file there; the second must lead to nothing on disk.
    EXPECT_TRUE(fs::is_regular_file(*paths.toHostPath(*live)));
    const auto dead = system::readStringValue(
        registry, platform::HKEY_CLASSES_ROOT, "CLSID\\{0D1C1A55-0000-4000-8000-000000000005}\\InprocServer32", "");
    ASSERT_TRUE(dead.has_value());
    EXPECT_FALSE(fs::exists(*paths.toHostPath(*dead)));
    const auto run = system::readStringValue(registry, platform::HKEY_CURRENT_USER,
                                             "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "SampleNotes");
    EXPECT_TRUE(run.has_value());
    // The link of a real prefix is there and leads where Wine's does.
    platform::RegHandle classes = 0;
    ASSERT_EQ(registry.openKey(platform::HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Classes\\CLSID",
                               platform::KEY_READ, classes),
              platform::ERROR_SUCCESS);
    registry.closeKey(classes);
    fs::remove_all(folder);
}

TEST(SampleMachine, IsOnlyWrittenIntoANewOrEmptyFolder)
{
    const fs::path folder = freshFolder("kestrova-sample-used");
    fs::create_directories(folder);
    std::ofstream(folder / "mine.txt") << "keep me";
    // A folder holding a file of its own is refused before anything is written: the file stays and
    // no system.reg appears.
    EXPECT_FALSE(cli::createSampleMachine(folder).ok());
    EXPECT_TRUE(fs::exists(folder / "mine.txt"));
    EXPECT_FALSE(fs::exists(folder / "system.reg"));
    fs::remove_all(folder);

    // An existing but empty folder counts as new, so creation goes ahead and lays out the drive
    // links.
    fs::create_directories(folder);
    EXPECT_TRUE(cli::createSampleMachine(folder).ok());
    EXPECT_TRUE(fs::exists(folder / "dosdevices" / "c:"));
    fs::remove_all(folder);
}
