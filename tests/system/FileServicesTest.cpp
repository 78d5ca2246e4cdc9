/*
 * Exercises FileServices over a TestMachine prefix, through a PathResolver that maps Windows paths
 * to host paths. The fixture's fields are built in declaration order, so the machine's folder
 * exists before the resolver and the services take it. The tests lay out files, folders, a pipe
 * and links, then check which Windows paths count as existing files or folders, how ini values
 * round-trip, and what short path an existing path gives. Some checks are repeated while a
 * PathResolver::SteadyView is held, to show that the view gives the same answers and keeps what it
 * first saw.
 */
#include "system/FileServices.h"

#include "support/TestMachine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>

using namespace kestrova;
using kestrova::testing::TestMachine;

namespace {

class FileServicesTest : public ::testing::Test {
protected:
    // This field comes first because paths is built from its folder and files from paths;
    // reordering these fields would build them from an unset folder.
    TestMachine machine;
    platform::PathResolver paths{machine.folder()};
    system::FileServices files{paths};
};

} // namespace

// The same answers whether the folders are looked at for each test or once in a steady view,
// where the folders' listings tell the entries' types; links are followed either way.
TEST_F(FileServicesTest, FileExistsOnlyForReadableFiles)
{
    machine.file(R"(C:\windows\system32\Here.dll)").folder(R"(C:\Program Files\Empty)");
    // A named pipe exists on disk but is not a regular file, so it must not count as one.
    ASSERT_EQ(::mkfifo(machine.hostPath(R"(C:\windows\pipe)").c_str(), 0600), 0);
    const auto link = [&](std::string_view name, const char* target) {
        std::filesystem::create_symlink(target, machine.hostPath(R"(C:\windows\)" + std::string(name)));
    };
    // The link targets are relative to C:\windows, the folder that holds each link.
    link("tofile.dll", "system32/Here.dll");
    link("topipe", "pipe");
    link("tofolder", "system32");
    link("dangling.dll", "system32/Gone.dll");
    // The cases cover names in another case, one trailing backslash, folders, a pipe, links to
    // each kind of entry, a dangling link, and paths that are not paths on a present drive: empty,
    // relative, UNC, and a letter with no drive.
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {R"(C:\windows\system32\Here.dll)", true},
        {R"(c:\WINDOWS\SYSTEM32\here.DLL)", true},
        {R"(C:\windows\system32\Here.dll\)", true}, // one trailing backslash is ignored
        {R"(C:\windows\system32\Gone.dll)", false},
        {R"(C:\windows\system32)", false},
        {R"(C:\windows\system32\)", false},
        {R"(C:\Program Files\Empty)", false},
        {R"(C:\windows\pipe)", false},
        {R"(C:\windows\ToFile.dll)", true},
        {R"(C:\windows\topipe)", false},
        {R"(C:\windows\tofolder)", false},
        {R"(C:\windows\dangling.dll)", false},
        {"", false},
        {R"(here.dll)", false},
        {R"(\\server\share\here.dll)", false},
        {R"(Q:\here.dll)", false},
    };
    // The same table runs once without a view and once with a view held for the whole inner loop;
    // the expectations are the same, so the view must change no answer.
    for (const bool steady : {false, true}) {
        std::optional<platform::PathResolver::SteadyView> view;
        // emplace starts the view, which ends when the optional is destroyed at the end of this
        // pass.
        if (steady)
            view.emplace(paths);
        for (const auto& c : cases)
            EXPECT_EQ(files.FileExists(c.path), c.exists) << c.path << (steady ? " in a steady view" : "");
    }
}

// A file found readable serves the rest of its steady view as the view's first look; the next
// view looks again.
TEST_F(FileServicesTest, AFileFoundReadableInAViewIsLookedAtAgainInTheNext)
{
    machine.file(R"(C:\windows\system32\Here.dll)");
    ASSERT_EQ(::mkfifo(machine.hostPath(R"(C:\windows\pipe)").c_str(), 0600), 0);
    const std::filesystem::path link = machine.hostPath(R"(C:\windows\server.dll)");
    std::filesystem::create_symlink("system32/Here.dll", link);
    {
        const platform::PathResolver::SteadyView view(paths);
        // This first look records the link as a readable file for the rest of this view.
        ASSERT_TRUE(files.FileExists(R"(C:\windows\server.dll)"));
        std::filesystem::remove(link);
        // The link is swapped to point at the pipe while the view still lives, yet the view must
        // keep its first answer.
        std::filesystem::create_symlink("pipe", link);
        EXPECT_TRUE(files.FileExists(R"(C:\windows\server.dll)")) << "the view keeps its first look";
    }
    // A view started after the first one has ended looks again and finds the pipe.
    const platform::PathResolver::SteadyView next(paths);
    EXPECT_FALSE(files.FileExists(R"(C:\windows\server.dll)")) << "a pipe is no file";
}

TEST_F(FileServicesTest, FolderExistsIsAPlainTestThatWritesNothing)
{
    machine.folder(R"(C:\Program Files\Empty)").file(R"(C:\windows\win.ini)");
    EXPECT_TRUE(files.FolderExists(R"(C:\Program Files\Empty)"));
    EXPECT_TRUE(files.FolderExists(R"(C:\program files\empty\)"));
    // Trailing spaces after the name are ignored.
    EXPECT_TRUE(files.FolderExists("C:\\Program Files\\Empty    "));
    EXPECT_TRUE(files.FolderExists(R"(C:\)"));
    // The folder is still empty after the checks, which shows that FolderExists left nothing in
    // it.
    EXPECT_TRUE(std::filesystem::is_empty(machine.hostPath(R"(C:\Program Files\Empty)")));
    EXPECT_FALSE(files.FolderExists(R"(C:\Program Files\Missing)"));
    // A missing folder is not created by looking for it.
    EXPECT_FALSE(std::filesystem::exists(machine.hostPath(R"(C:\Program Files\Missing)")));
    EXPECT_FALSE(files.FolderExists(R"(C:\windows\win.ini)"));
}

TEST_F(FileServicesTest, IniValuesAreReadAndWrittenThroughWindowsPaths)
{
    const std::string ini = R"(C:\Program Files\NT Kestrova\Badfile.sfc)";
    machine.folder(R"(C:\Program Files\NT Kestrova)");
    // Reading from an ini file that does not exist yet gives an empty value.
    EXPECT_EQ(files.ReadIniString(ini, "ClassKey", "{1}"), "");
    EXPECT_TRUE(files.WriteIniString(ini, "ClassKey", "{1}", "1"));
    EXPECT_EQ(files.ReadIniString(ini, "classkey", "{1}"), "1");
    // A 300-character value reads back as 254 characters, so longer values are cut to that length.
    EXPECT_TRUE(files.WriteIniString(ini, "ClassKey", "{1}", std::string(300, 'v')));
    EXPECT_EQ(files.ReadIniString(ini, "ClassKey", "{1}"), std::string(254, 'v'));
    // A key that holds '=' cannot be written, and neither can a file on a UNC path.
    EXPECT_FALSE(files.WriteIniString(ini, "ClassKey", "a=b", "1"));
    EXPECT_FALSE(files.WriteIniString(R"(\\server\share\x.ini)", "S", "k", "v"));
}

TEST_F(FileServicesTest, ShortPathIsThePathItselfWhenItExists)
{
    machine.file(R"(C:\Program Files\Long Name\file.txt)");
    EXPECT_EQ(files.GetShortPath(R"(C:\Program Files\Long Name\file.txt)"), R"(C:\Program Files\Long Name\file.txt)");
    EXPECT_EQ(files.GetShortPath(R"(C:\Program Files\Long Name)"), R"(C:\Program Files\Long Name)");
    // A path that does not exist gives an empty text, not a shortened path.
    EXPECT_EQ(files.GetShortPath(R"(C:\Program Files\Nothing.txt)"), "");
}
