// Links on the machine that lead round in a circle, as a broken prefix or a hostile one may hold
// them: drive letters that link to each other or to themselves, and folders inside a drive that
// do. They lead nowhere: a path through them does not resolve to a file, and nothing hangs.
#include "platform/machine/DriveTypes.h"
#include "platform/machine/PathResolver.h"

#include "MachineFixture.h"

using namespace kestrova::platform;
using kestrova::testing::MachineFixture;
namespace fs = std::filesystem;

class LinkLoopTest : public MachineFixture {};

TEST_F(LinkLoopTest, DriveLettersInALoopHaveNoRoot)
{
    link('e', "e:");
    link('f', "g:");
    link('g', "f:");
    const PathResolver resolver(m_machine);
    for (const char letter : {'e', 'f', 'g'}) {
        EXPECT_FALSE(resolver.driveRoot(letter).has_value()) << letter;
        EXPECT_FALSE(resolver.toHostPath(std::string(1, letter) + R"(:\windows\win.ini)").has_value()) << letter;
        EXPECT_EQ(getDriveType(resolver, std::string(1, letter) + R"(:\)", ""), DRIVE_NO_ROOT_DIR) << letter;
    }
    EXPECT_EQ(resolver.driveRoot('c'), driveC());
}

TEST_F(LinkLoopTest, FoldersInALoopHoldNoFiles)
{
    fs::create_directory_symlink("b", driveC() / "a");
    fs::create_directory_symlink("a", driveC() / "b");
    fs::create_directory_symlink("self", driveC() / "self");
    const PathResolver resolver(m_machine);
    for (const char* path : {R"(C:\a\x.txt)", R"(C:\B\a\b\x.txt)", R"(C:\self\self\x.txt)", R"(C:\SELF)"}) {
        const auto host = resolver.toHostPath(path);
        std::error_code error;
        EXPECT_TRUE(!host || !fs::exists(*host, error)) << path;
    }
}
